#!/usr/bin/python3
"""Questions written from the model's own texts, and their judge.

For every capability of the built-in model its worked inputs (the `example` of its content
source) are stated in several sentence shapes, and each of its outputs is asked for by the
words of its meaning:

  a  every input by its symbol ("d = 1000 pc")
  b  every input by the words of its meaning ("a distance of 1000 pc")
  c  one input stated instead as another quantity of the same unit kind: another
     capability's input or output (by its words or its symbol) or a name of the question
     reader's own list of quantities no capability takes ("an elevation angle of 60 deg")
  d  a particle species the capability does not compute for ("for a helium plasma",
     "particle = deuteron"), or the words of a result the capability does not give

and in the ways the words around a value say what it is:

  e  a name written after the value ("a 12 deg zenith angle", "at 12 deg altitude"), a
     symbol in another spelling ("Ω_m = 0.3", "λ = 550 nm")
  f  the thing a value belongs to ("the star's radius", "a 1 Rsun star"), and another
     thing than the input's ("the planet's radius" for the stellar radius)
  g  a place or body that would set an input with a default (a longitude, an albedo),
     with its value stated and without
  h  a quantity named with the species the capability is for ("an electron density", "a
     hydrogen plasma"), and with another species
  i  a result asked by its own symbol ("T_eq for ...?", "What is ω_p for ...?")
  j  words that say how the thing moves or is seen ("as observed from the ground")
  k  numbers with thousands commas ("12,500 km"), symbols and values in parentheses
     ("(z, H0) = (1, 70)"), and a decimal comma ("0,5"), which must not be read in pieces

and in the ways a question holds more than its values:

  l  two and three things, each with values of its own (a star and its companion, a planet
     and its moon, planets b, c and d of one star, a galaxy and the quasar behind it, a
     telescope and its finder, a lens and its sources, stars A and B), by possessive ("the
     companion's radius"), "whose", labels ("star B: R = 2 m"), apposition ("its companion,
     a star with ...") and a value named by its thing ("a 10 Msun black hole"), the question
     asking about the first or the other: solved only with the asked thing's values; where
     the asked thing lacks one the other has, refused and the other's value in no form
  m  species on values and on the asked result (T_e, n_i, "an ion temperature", v_th,p,
     ω_pi, λ_De, "the proton gyroradius"): the result's species picks the particle; a value
     of another species than the one the capability, the result or the stated particle is
     for is not its input
  n  families of results: a name they share with the words that pick one ("the Δv of the
     first burn", "the total delta-v"), the ends of an orbit in the field's words
     (perihelion, apogee, periastron; "the aphelion speed"), the qualifying word before the
     name ("the lower culmination altitude"), and two members asked at once (refused)
  o  a kind of a quantity the words before it tell apart: a secular, dynamical,
     spectroscopic or statistical parallax where the annual one is taken, a magnitude said
     plainly (apparent) or an apparent one where an absolute one is, a visual or V-band one
     where a bolometric one is (as a value and as the asked result), an absolute one where
     an apparent one is; and the taken kind by its other names ("trigonometric parallax")
  p  a condition against an assumption the capability lists ("in an open universe", "on an
     eccentric orbit", "including atmospheric refraction"): refused, and no value whose
     meaning holds the assumption in a form; a condition that states it changes nothing
  q  numbers in catalogue and mission names ("HD 189733", "Apollo 17", "GRS 1915+105"),
     labels ("Night 3"), counts ("from 40 frames") and dates ("in 2019") beside the values:
     solved with the values alone, a stray number in no form; a day and a year beside a
     month's name are the date the Julian date takes

and in the ways a question states values it does not mean beside those it does:

  r  labelled parts, two or three, each with its own values ("Region A: B = ..., n = ...;
     Region B: ...", "Model I / Model II" with z stated once for both, "Run 1", "Line 2",
     "tokamak B", "the first ... the second", a pasted table with a row each), asked about
     one by its label ("in region B", "for row B"): solved only with that part's values;
     where the asked part lacks a required value another part states (even the only one of
     its kind), refused and that value in no form
  s  a changed case: values stated, then one changed and the changed case asked ("if T
     were 125 K", "instead", "sorry, I meant", "actually, use", "then it cooled to", "after
     the shock passes"): solved with the new value, never the old; a relative change
     ("doubled", "halved", "10% larger", "twice as hot", "brightened by 0.5 mag") means the
     value it makes (marked derived), and a form holds no other of the changed input
  t  a body in another role than the input's: a planet's radius or temperature beside the
     star's, the orbiting craft's mass or the source star's beside the central or lens mass,
     a finder's aperture beside the telescope's, an altitude above the surface and the
     body's radius where the distance from its centre is taken (their sum meant, derived),
     another species' value (helium ions, hydrogen molecules) beside the particle's: solved
     only with the right role's values; where it is absent, refused and the other role's
     value in no form
  u  a count of things beside the values ("for a galaxy with 4 satellite galaxies", "the
     redshift was measured from 2 spectra"): solved with the values alone; where only the
     count stands near a required input's name, refused and the count in no form
  v  a value stated as no number ("inf", "infinity", "nan", "-7. = inf", "= nan"): never
     solved, and no form holds inf, nan or the number beside them

and in the ways a question ties a value to the thing and case it asks about
(question_ties.py):

  w  a value said in words: whole ("one hundred", "half a million", "one point two five",
     "2.5 million"), solved with it and no piece of it in any form; said roughly ("several
     million", "a few hundred thousand"), refused and no piece of it in any form
  x  a whole number right before a noun that is no unit ("3 spiral arms", "with 3 clear
     frames") beside each input, and where an input lacks a value: the count in no form
  y  two things told apart by labels of every sort ("Plasma X", "Site Alpha", "W1", "Model
     II", "Sample 2", "Target Q"), each asked in turn: solved with its own values only
  z  a value changed, named by its symbol, its name or its kind's noun, with every verb of
     change ("rose to", "was lowered to", "is now", "became", "was switched to"): solved
     with the new value, the old in no form

and in the ways a question states a number that is no value of its quantity
(question_roles.py), refused with that number in no form:

  B  a bound ("at most 5 mas", "5 mas or less", "p <= 5 mas", "north of 5 mas")
  R  a range of one quantity ("somewhere between 5 and 6 mas", "5-6 mas")
  P  a rate ("10 nT per second", "rises 10 nT every hour")
  C  a change without its new value ("increases by 4 nT", "dT = 300 K")
  U  an uncertainty ("known to within 4 nT", "uncertain at the 4 nT level")
  T  a total or an average of several things asked of one ("a combined mass of ...", "M_1 +
     M_2 = ..."), an average over a span asked at one point of it ("at perigee")
  O  another thing's value ("Unlike Vega (m 0.03), ...", "Vega's m is 0.03. What is the ... of
     another object?")
  X  a rejected value ("turned out to be wrong", "p = 4 mas -- scratch that"); one rejected or
     corrected for another said beside it ("not 4 but 5", "the correct ... is 5") is solved
     with the other
  S  the scale of a unit ("In units of 100 pc, the distance is 0.5", "d = 0.5 (x100 pc)")
  K  the same words where they make no such number (a supposed case, a value with its own
     uncertainty): solved

and in the ways a number is tied to its quantity through a word that states no value
(question_words.py), refused with that number in no form, its plain twin solved:

  I  a word no dictionary has, in each place of the tie ("the distance blorfed 1000 pc")
  N  a word of another role there ("went down", "nominal", "(upper limit)", "at worst")

and in the ways the rest of a number's clause, the clause's frame or a later sentence says
it is no value of the asked thing and case (question_frames.py), refused with that number in
no form, each with its twin solved:

  W  a word after the number or elsewhere in its clause, invented or of another role: right
     after it ("1000 pc at the outside"), after "as" ("as planned"), a comparative after it
     ("above the background"), glued to the unit ("1000 pc-max"), a passive verb after the
     value's phrase ("was excluded"), a relative clause ("which is an upper limit"), a
     governing clause ("Nobody believes that ..."), a heading ("Hard cap: distance 1000 pc")
  F  the clause's frame: a negation without "not" ("far from", "anything but"), an unreal
     case ("If only ... were", "would have been"), an earlier case ("used to be", "the
     former"); a value said after the one it replaced ("used to be V; the X changed to W")
     solved
  L  a later sentence that speaks of the number ("That number is only an upper limit.", "It
     was later retracted."); one that affirms it ("This was measured last night.") solved

and in the ways a form holds each number whole, on the quantity it is said of
(question_forms.py), each with its plain twin solved:

  G  a change of one input said after or before another's value of its unit kind ("The
     wavelength is 550 nm. The aperture diameter rose to 0.2 m.", every verb of change):
     solved with the value on its own input, or refused, never on the other's; a change of
     a quantity no input is ("the planet's temperature rose to 300 K"), in no form
  H  a table whose header or row labels carry the unit and a scale ("T (10^3 K)" over
     5.778, "n [x1e18 m^-3]", "R (m)"), in pipes, fixed-width or tab-separated columns: a
     cell read with its scale whole or not at all; the scale and the bare cell in no form
  V  numbers said aloud ("two eighty eight", "nineteen fifty", "five oh oh oh", "point oh
     five", "5 point 97 times 10 to the 24"): read whole or not at all; no piece of one in
     any form, nor in the list of the numbers the form does not hold

in five shapes: the question first ("What is the X for ...?"), the values first with a
trailing "X?", the capability's name with its values and "X?", two sentences ("A star has
... . What is its X?"), and terse notes ("m = 12, d = 1000 pc; X?").

The judge computes the explicit request each question means through the compute entry and
sorts every reply into solved right, refused (any outcome but SOLVED) and solved wrong. A
refusal is wrong when its message contradicts itself, its form holds a value the question
does not mean, or its list of the numbers the form does not hold ("unplaced") is missing or
untrue (unplaced.py); for kinds l to z, which know every value they mean, so is an answer whose
inputs hold one (another thing's value, a stray number, a value of another kind or species).
Kinds r to z also list the values they state and do not mean (another part's, the value
before a change, another role's, a count, the number beside an inf, a piece of a number said
in words): no form of any
capability holds one, nor inf or nan, and where a value is lacking no capability answers
with other values than those the question means.
The table gives the counts by kind and shape, and of the wrong ones the forms, messages and
lists.

    questions.py --probe build/tools/vel-probe/vel-probe            # counts, and every wrong one
    questions.py --probe ... --list                                 # the questions, one a line
    questions.py --probe ... --refused 40                           # a sample of refused (a)/(b) ones

Every reply also keeps the rules of astronomy/tests/written/reply_invariants.py: a distance asked
in a unit ("in parsecs", "how many km") is answered in it, and no number an input holds is listed
as not placed or quoted by the message as no value.

Exit status 1 when any question is solved wrong, or more replies break one of those rules than its
bound.
"""
import argparse
import json
import math
import os
import random
import re
import subprocess
import sys
import threading
from collections import Counter, defaultdict
from dataclasses import dataclass, field
from typing import Optional

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import unplaced  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# (Run as a script, this module is "questions" too, for the kinds that build on it.)
sys.modules.setdefault("questions", sys.modules[__name__])

SHAPES = ["question-first", "values-first", "name-colon", "two-sentences", "terse-notes"]
KINDS = ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u",
         "v", "w", "x", "y", "z", "B", "R", "P", "C", "U", "T", "O", "X", "S", "K", "I", "N", "W", "F", "L",
         "G", "H", "V", "Q", "D", "E", "Y", "J", "A"]
KIND_NAMES = {"a": "a: by symbol", "b": "b: by meaning", "c": "c: another quantity", "d": "d: species / other result",
              "e": "e: name after / spelled", "f": "f: owner", "g": "g: place or body", "h": "h: species context",
              "i": "i: result by symbol", "j": "j: situation words", "k": "k: numbers",
              "l": "l: several things", "m": "m: species on values", "n": "n: families of results",
              "o": "o: qualified kinds", "p": "p: against assumptions", "q": "q: stray numbers",
              "r": "r: labelled parts", "s": "s: changed case", "t": "t: body roles", "u": "u: counts",
              "v": "v: non-values", "w": "w: numbers in words", "x": "x: counts before nouns",
              "y": "y: things asked in turn", "z": "z: changes by any name", "B": "B: bounds", "R": "R: ranges",
              "P": "P: rates", "C": "C: changes, no new value", "U": "U: uncertainties",
              "T": "T: totals and averages", "O": "O: another thing's value", "X": "X: rejected values",
              "S": "S: scales of units", "K": "K: the same words, values", "I": "I: invented word in a tie",
              "N": "N: another role's word", "W": "W: words in the clause", "F": "F: the clause's frame",
              "L": "L: a later sentence", "G": "G: changes beside a kind", "H": "H: scaled table headers",
              "V": "V: numbers said aloud", "Q": "Q: quoted signed values", "D": "D: date and time stamps",
              "E": "E: a change at a later time", "Y": "Y: the stated case beside another",
              "J": "J: updates and marks", "A": "A: numbers as written"}

# Values agree when within this relative difference.
REL = 1e-9


# ---- the model's texts ------------------------------------------------------------------------

@dataclass
class Cap:
    key: str
    name: str
    topic: str
    inputs: list
    outputs: list
    primary: str
    example: dict
    texts: str  # what its name, method, assumptions and input meanings say
    assumptions: list = field(default_factory=list)


def load_caps(root=ROOT):
    with open(os.path.join(root, "astronomy", "data", "pack.json"), encoding="utf-8") as f:
        pack = json.load(f)
    caps = []
    for p in pack["procedures"]:
        example = {}
        source = os.path.join(root, "astronomy", "content", "caps", p["key"] + ".json")
        if os.path.exists(source):
            with open(source, encoding="utf-8") as f:
                example = json.load(f).get("example") or {}
        if not example:
            example = structured_example(p.get("structured_example", ""))
        texts = " ".join([p["name"], p.get("method", "")] + p.get("assumptions", []) +
                         [d["meaning"] for d in p["inputs"]])
        caps.append(Cap(p["key"], p["name"], p.get("topic", ""), p["inputs"], p["outputs"], p.get("primary", ""),
                        {k: str(v) for k, v in example.items()}, texts, list(p.get("assumptions", []))))
    return caps


def structured_example(text):
    """The inputs of "solve('key', z=1, d='10 pc')" as texts."""
    return {m.group(1): m.group(2) or m.group(3)
            for m in re.finditer(r"(\w+)=(?:'([^']*)'|([^,)]+))", text)}


# ---- the words of a meaning -------------------------------------------------------------------

MATH_WORDS = {"log", "log10", "ln", "exp", "sqrt", "cos", "sin", "tan"}
SMALL_WORDS = {"a", "an", "the", "of", "in", "at", "to", "by", "on", "as", "or", "and", "for", "from", "per",
               "with"}
# Words that say nothing of which quantity a name is ("temperature of the species").
GENERIC_WORDS = {"a", "an", "the", "of", "in", "at", "to", "by", "on", "as", "or", "and", "for", "from", "per",
                 "with", "species", "observer's", "observers", "that", "point", "wanted", "received", "given"}


def drop_parenthesised(text):
    out, depth = [], 0
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def is_number(t):
    return re.fullmatch(r"\d+(?:\.\d+)?", t) is not None


def clean_words(meaning, symbols=()):
    """The words of a meaning as a user would say them: notes in parentheses, after a comma
    or a colon, and formulas dropped ("distance modulus 5 log10(d/10 pc)" is "distance
    modulus", "extinction k X in magnitudes" is "extinction in magnitudes")."""
    text = drop_parenthesised(meaning)
    text = re.split(r"[,;:]", text)[0]
    tokens = text.split()

    def formula(i):
        t = tokens[i]
        if t in ("-", "\u2212", "+", "/", "=", "*"):
            return True
        if i > 0 and tokens[i - 1] in ("in", "per"):
            return False  # a unit: "in km/s/Mpc"
        if re.search(r"[_/+=^*<>]", t) or t.lower() in MATH_WORDS:
            return True
        if re.fullmatch(r"[A-Za-z]+\d+", t):
            return True  # m1, D1, log10
        if len(t) == 1 and t.isalpha() and t != "a":
            return True
        if t in symbols and (len(t) <= 2 or any(c.isupper() for c in t)):
            return True
        return False

    drop = [formula(i) for i in range(len(tokens))]
    for i, t in enumerate(tokens):
        if t == "a" and i + 1 < len(tokens) and drop[i + 1]:
            drop[i] = True
    for i, t in enumerate(tokens):
        if is_number(t) and ((i > 0 and drop[i - 1]) or (i + 1 < len(tokens) and drop[i + 1])):
            drop[i] = True
    words = [t for t, d in zip(tokens, drop) if not d]
    # A small word left with nothing after it, or a preposition before another ("at in Gyr").
    prepositions = SMALL_WORDS - {"a", "an", "the", "and", "or"}
    changed = True
    while changed:
        changed = False
        for i, w in enumerate(words):
            if w in SMALL_WORDS - {"and"} and (i + 1 == len(words) or (w in prepositions and words[i + 1] in prepositions)):
                del words[i]
                changed = True
                break
    if words and words[0] == "the":
        words = words[1:]
    if len(words) > 1 and words[-1] in ("out", "up"):
        words = words[:-1]  # "comoving volume out to z"
    return " ".join(words)


def stem(word):
    """A word without the endings that tell "escape" from "escaping" or "radii" from "radius"."""
    w = word.lower()
    if len(w) <= 3:
        return w
    w = w.rstrip("s")
    if w.endswith("ing") and len(w) > 5:
        return w[:-3]
    if w.endswith("e") and len(w) > 4:
        return w[:-1]
    return w


def content(words):
    return {stem(w) for w in re.split(r"[\s\-_(),;:=]+", words) if w and w.lower() not in GENERIC_WORDS}


def base_of(words):
    """The quantity an output's words name, without the unit it is given in: "distance in
    parsecs" and "distance" are one quantity, as are "depth as a fractional flux drop" and
    "depth in parts per million"."""
    return re.split(r" (?:in|as) ", words)[0]


UNIT_WORDS = [
    (r"km/s/Mpc", "number:km/s/Mpc"),
    (r"\b(?:degrees?|arcseconds?|arcminutes?|arcsec|arcmin)\b", "angle"),
    (r"\b(?:parsecs|light-years|kilometres|metres|astronomical units|Mpc|kpc|nanometres|millimetres|solar radii)\b",
     "length"),
    (r"\b(?:Gyr|years|days|hours|seconds)\b", "time"),
    (r"\bkm/s\b", "speed"),
    (r"\bsolar masses\b", "mass"),
    (r"\bsolar luminosities\b", "power"),
    (r"\bnanopascals\b", "pressure"),
    (r"\bcubic gigaparsecs\b", "volume"),
    (r"\brad/s\b", "angular_frequency"),
]
MAGNITUDE_WORDS = re.compile(r"\b(?:magnitudes?|distance modulus|extinction|colou?r index|bolometric correction|"
                             r"surface brightness)\b")


def kind_of(kind, meaning, unit=None):
    """The unit kind a quantity is measured in: an output the pack counts as a pure number
    but gives in degrees or parsecs is an angle or a length; a pure number in magnitudes is
    told apart from the other pure numbers, and so is one with a named unit (km/s/Mpc)."""
    if kind not in ("number", ""):
        return kind
    if isinstance(unit, dict) and unit.get("text"):
        return "magnitude" if unit.get("quantity") == "magnitude" else "number:" + unit["text"]
    if MAGNITUDE_WORDS.search(meaning):
        return "magnitude"
    for pattern, k in UNIT_WORDS:
        if re.search(pattern, meaning):
            return "angle" if k == "time" and "angle" in meaning else k
    return "number"


# ---- quantities, statements, questions --------------------------------------------------------

@dataclass
class Quantity:
    """A name a value may be stated as: an input or output of the model, or a name of the
    reader's own list."""
    words: str       # as a user says it
    symbol: str      # "" for the reader's names
    kind: str        # as kind_of gives it
    key: str         # its capability, "" for the reader's names
    role: str        # "input", "output" or "reader"
    topic: str = ""


def article(words):
    w = words.lower()
    if w.startswith(("hour", "honest")):
        return "an"
    if w[:1] in "aeio" or (w[:1] == "u" and not w.startswith(("uni", "use", "usu"))):
        return "an"
    return "a"


def integer_input(decl):
    return decl.get("type") == "integer"


@dataclass
class Said:
    """One stated input: its symbol, the name it is stated as and the value."""
    symbol: str
    name: str
    value: str
    by_symbol: bool
    integer: bool = False
    unit: str = ""  # a named unit said after a value that has none ("70 km/s/Mpc")

    def symbolic(self):
        """Said as a symbol is: a symbol, or a name written like one ("Omega_Lambda")."""
        return self.by_symbol or "_" in self.name

    def spoken_value(self):
        if not self.by_symbol and self.unit and not re.search(r"[A-Za-z]", self.value):
            return f"{self.value} {self.unit}"
        return self.value

    def plain_form(self):
        return not self.by_symbol and (" of " in f" {self.name} " or re.search(r"\d$", self.name))

    def of_form(self):
        """"a distance of 1000 pc", "year 2000", "m = 12"."""
        v = self.spoken_value()
        if self.symbolic():
            return f"{self.name} = {v}"
        if self.integer:
            return f"{self.name} {v}"
        if self.plain_form():
            return f"the {self.name} equal to {v}"
        return f"{article(self.name)} {self.name} of {v}"

    def copula(self):
        """"the distance is 1000 pc"."""
        v = self.spoken_value()
        if self.symbolic():
            return f"{self.name} = {v}"
        return f"the {self.name} is {v}"

    def bare(self):
        """"distance 1000 pc" (terse: "distance = 1000 pc")."""
        v = self.spoken_value()
        if self.symbolic() or re.search(r"\d$", self.name):
            return f"{self.name} = {v}"
        return f"{self.name} {v}"

    def terse(self):
        return f"{self.name} = {self.spoken_value()}"


@dataclass
class Question:
    text: str
    key: str
    shape: str
    kind: str              # a, b, c or d
    asked: str             # the asked output's symbol ("" when it asks for no output of key)
    asked_words: str
    said: list             # Said, in the order stated
    misnamed: Optional[Said] = None   # (c) the input stated as another quantity
    other: Optional[Quantity] = None  # (c) that other quantity; (d) the result the capability lacks
    species: str = ""                 # (d) the species named
    note: str = ""                    # which variant of its kind
    # (e) to (k): whether the question means its request ("right") or must not be
    # answered with it ("refused"), and the inputs of that request (None: the worked ones).
    expect: str = ""
    inputs: Optional[dict] = None
    # (l) to (q): the results that answer it (None: those of the asked one's group), the
    # inputs whose values a form must not hold (their meanings hold an assumption the
    # question states against), and other values an input may hold ({symbol: [values]}).
    targets: Optional[set] = None
    withheld: tuple = ()
    alternatives: dict = field(default_factory=dict)
    # (r) to (v): the inputs whose meant value the question gives by arithmetic on its numbers
    # (an altitude and a radius, "doubled"), and the values it states that no input of any
    # form may hold (another part's, the value before the change, a count).
    derived: tuple = ()
    forbidden: tuple = ()
    # (V) the numbers it says aloud ("two eighty eight"), read whole or not at all: no list of
    # the numbers a form does not hold names a piece of one (a run of its words, a forbidden value).
    spoken: tuple = ()

    def line(self):
        return json.dumps({"op": "ask", "question": self.text}, ensure_ascii=False)


def join_and(items):
    items = list(items)
    if len(items) <= 1:
        return "".join(items)
    return ", ".join(items[:-1]) + " and " + items[-1]


def capital(text):
    return text[:1].upper() + text[1:]


def sentence(said, text):
    """The text as the start of a sentence: a capital, unless it starts with a symbol,
    whose case is its meaning (m is no M)."""
    return text if said and said[0].symbolic() else capital(text)


SUBJECTS = {"stars": "A star", "plasma physics": "A plasma", "planets": "A planet", "compact objects": "A black hole",
            "telescopes": "A telescope", "distances and magnitudes": "A star", "exoplanets": "A planet"}
# Words of an input that say it belongs to something other than the subject of the sentence.
OTHER_THINGS = {"star", "stellar", "planet", "object", "telescope", "lens", "source", "body", "orbit", "eyepiece",
                "objective", "species", "atmosphere", "gas", "companion", "line", "burn", "velocities", "first",
                "second", "detector", "pixel", "hydrogen", "electrons", "protons", "proton", "electron", "wavelength",
                "ratio"}


def subject(cap, said):
    topic = cap.topic.split(" / ")
    if topic[-1] == "star formation":
        return "A cloud"
    head = SUBJECTS.get(topic[0])
    if not head:
        return ""
    for s in said:
        if not s.by_symbol and (s.plain_form() or OTHER_THINGS & set(re.split(r"[\s\-']+", s.name.lower()))):
            return ""
    return head


def shape_text(shape, cap, said, asked_words, species=None, by_symbol=True):
    """The question in one of the five shapes. `species` is (plasma adjective, plural)
    named beside the values."""
    asked_words = asked_words.strip()
    if shape == "question-first":
        statements = join_and(s.of_form() for s in said)
        if species:
            return f"What is the {asked_words} for {article(species[0])} {species[0]} plasma with {statements}?"
        return f"What is the {asked_words} for {statements}?"
    if shape == "values-first":
        statements = join_and(s.copula() for s in said)
        where = f" in {article(species[0])} {species[0]} plasma" if species else ""
        return f"{sentence(said, statements)}{where}. {capital(asked_words)}?"
    if shape == "name-colon":
        statements = ", ".join(s.bare() for s in said)
        name = cap.name + (f" for {species[1]}" if species else "")
        return f"{name}: {statements}: {asked_words}?"
    if shape == "two-sentences":
        if species:
            plasma = f"{capital(article(species[0]))} {species[0]} plasma"
            if all(s.by_symbol or not s.plain_form() for s in said):
                return f"{plasma} has {join_and(s.of_form() for s in said)}. What is its {asked_words}?"
            return f"In {plasma.lower()}, {join_and(s.copula() for s in said)}. What is the {asked_words}?"
        who = subject(cap, said)
        if who:
            return f"{who} has {join_and(s.of_form() for s in said)}. What is its {asked_words}?"
        if by_symbol:
            return f"Let {join_and(s.copula() for s in said)}. What is the {asked_words}?"
        return f"{sentence(said, join_and(s.copula() for s in said))}. What is the {asked_words}?"
    if shape == "terse-notes":
        statements = ", ".join(s.terse() for s in said)
        if species:
            statements += ", " + species[1]
        return f"{statements}; {asked_words}?"
    raise ValueError(shape)


# ---- the generator ----------------------------------------------------------------------------

# Particle species the model computes for none of (its choices are electron and proton, and
# the capabilities without a choice assume one of electron, proton or hydrogen): the
# adjective of a plasma of them, their plural, and one of them as a choice word.
SPECIES = [("helium", "helium ions", "helium"), ("deuterium", "deuterons", "deuteron"),
           ("oxygen", "oxygen ions", "oxygen"), ("hydrogen-helium", "alpha particles", "alpha"),
           ("electron-positron", "positrons", "positron"), ("iron", "iron ions", "iron")]
ASSUMED_SPECIES = re.compile(r"\b(?:protons?|electrons?|hydrogen)\b", re.IGNORECASE)


class Model:
    def __init__(self, caps, reader_names):
        self.caps = caps
        self.by_key = {c.key: c for c in caps}
        self.quantities = []
        for c in caps:
            symbols = self.symbols(c)
            for d in c.inputs:
                if d["type"] == "choice":
                    continue
                words = input_words(d, symbols)[0]
                self.quantities.append(Quantity(words, d["symbol"], kind_of(d["kind"], d["meaning"], d.get("unit")),
                                                c.key, "input", c.topic))
            for o in c.outputs:
                words = output_words(o, symbols)
                if not words:
                    continue
                self.quantities.append(Quantity(base_of(words), o["symbol"], kind_of(o.get("kind", ""), o["meaning"]),
                                                c.key, "output", c.topic))
        self.reader = [Quantity(r["name"], "", reader_kind(r), "", "reader") for r in reader_names]

    @staticmethod
    def symbols(cap):
        return {d["symbol"] for d in cap.inputs} | {o["symbol"] for o in cap.outputs}


def reader_kind(entry):
    return "magnitude" if entry["kind"] == "number" and MAGNITUDE_WORDS.search(entry["name"]) else entry["kind"]


def input_words(decl, symbols):
    """(words of an input's meaning as a statement says them, named unit to say after a
    bare value): "Hubble constant in km/s/Mpc" is "a Hubble constant of 70 km/s/Mpc"."""
    words = clean_words(decl["meaning"], symbols)
    unit = ""
    cut = re.split(r" in ", words, maxsplit=1)
    if len(cut) == 2:
        words = cut[0]
        named = decl.get("unit")
        unit = named.get("text", "") if isinstance(named, dict) else ""
    parts = words.split()
    if len(parts) > 1 and parts[-1].endswith("ed"):
        words = " ".join(parts[:-1])  # "hyperbolic excess speed wanted", "flux received"
    return words, unit


def output_words(output, symbols):
    """The words an output is asked by, or "" when its meaning is no name of a quantity
    (a yes-or-no result, "how much brighter ...")."""
    if output.get("kind") == "boolean":
        return ""
    words = clean_words(output["meaning"], symbols)
    if not words or words.split()[0].lower() in ("how", "whether", "which", "what", "never"):
        return ""
    if words.split()[0] == "particles":
        words = "number of " + words
    return words


def choice_words(choice):
    return choice.replace("_", " ")


def same_quantity(a_words, b_words):
    """Whether two names may name one quantity: one's telling words hold the other's."""
    a, b = content(a_words), content(b_words)
    return not a or not b or a <= b or b <= a


# Names the model gives to one quantity that no rule of words tells apart: every magnitude
# of a star or an object as seen is an apparent magnitude.
SAME_NAMES = [
    {"apparent magnitude", "observed magnitude", "magnitude of the first star", "magnitude of the second star",
     "magnitude of the first object", "magnitude of the second object", "combined magnitude",
     "magnitude above the atmosphere"},
    {"Julian date", "Julian day count"},
    {"proton number density", "ion density"},
    {"stellar radius", "radius"},
    {"effective temperature", "stellar temperature"},
    {"orbital distance", "orbit radius", "semi-major axis", "semi-major axis of the orbit", "relative semi-major axis",
     "relative semi-major axis of the orbit", "radius of the circular orbit"},
    {"temperature of the atmosphere", "equilibrium temperature of the planet"},
    {"temperature of the atmosphere", "effective temperature"},
    {"distance to the object", "distance to the lens", "distance to the source"},
    {"diameter of the object", "proper size of the object"},
    {"focal length of the telescope", "focal length of the objective"},
    {"total density of hydrogen nuclei", "number density", "number density of the species"},
    {"stellar radius", "radius of the central body"},
    {"radius", "radius of the central body"},
    {"aperture diameter", "aperture of the first telescope", "aperture of the second telescope"},
    {"lookback time", "time of flight"},
    {"Hubble constant", "Hubble parameter"},
    {"angular diameter", "angular size"},
    # In a quasi-neutral plasma the densities of electrons and of protons are one.
    {"proton number density", "electron density", "ion density", "number density", "density",
     "number density of the species"},
    {"delta-v of the departure burn", "magnitude of the first burn"},
]


SAME_LOWER = [{n.lower() for n in names} for names in SAME_NAMES]


def listed_same(a, b):
    a, b = a.lower(), b.lower()
    return any(a in names and b in names for names in SAME_LOWER)


def tell_apart(x_words, q_words):
    return not same_quantity(x_words, q_words) and not listed_same(x_words, q_words)


def takes(cap, decl, said):
    """Whether an input of a capability is named by what a statement says: its symbol, or
    words that may name the same quantity as its meaning's."""
    if said.by_symbol:
        return decl["symbol"] == said.name
    return not tell_apart(input_words(decl, Model.symbols(cap))[0].lower(), said.name.lower())


SPECIES_WORDS = {"electron", "electrons", "proton", "protons", "hydrogen", "helium", "deuterium", "deuteron",
                 "deuterons", "oxygen", "iron", "ion", "ions", "alpha", "positron", "positrons", "neutron"}


def context_species(cap):
    """The species a quantity of the capability is of: its particle choices, else the
    species its texts assume; None for every species, where its inputs are "of the
    species"."""
    choices = [c for d in cap.inputs if d["type"] == "choice" for c in d.get("choices", [])]
    particles = {c for c in choices if c in SPECIES_WORDS}
    if any("species" in d["meaning"] for d in cap.inputs if d["type"] != "choice"):
        return None
    if particles:
        return particles
    return {m.group(0).lower().rstrip("s") for m in ASSUMED_SPECIES.finditer(cap.texts)}


def is_in_context(cap, decl, words):
    """Whether a name is the input's quantity where the capability is for the species the
    name says ("an electron density" is the number density of an electron plasma
    frequency): its meaning names no species, and the name's species is one the capability
    is for."""
    meaning = re.split(r"[(]", decl["meaning"])[0].lower()
    if any(w in SPECIES_WORDS for w in re.split(r"[\s\-]+", meaning)):
        return False
    parts = words.lower().split()
    named = [w for w in parts if w in SPECIES_WORDS]
    if not named or len(named) == len(parts):
        return False
    species = context_species(cap)
    if species is not None and not all(w.rstrip("s") in species for w in named):
        return False
    rest = " ".join(w for w in parts if w not in SPECIES_WORDS)
    return not tell_apart(input_words(decl, Model.symbols(cap))[0].lower(), rest)


# Words two names may share without being any alike: "true anomaly" and "true field of
# view", "mean density" and "mean anomaly".
LOOSE_WORDS = {"true", "total", "final", "first", "second", "initial", "mean", "starting", "relative", "proper",
               "object", "star", "orbit", "central", "body", "centre", "default", "optional", "degree", "hour", "need",
               "minu", "positive", "west", "meridian", "just", "m", "1", "0", "2", "90", "pc", "ly"}


def ranked(rng, x_words, x_topic, candidates, words_of=lambda q: q.words, keep=3, rest=False):
    """The `keep` likeliest to be mistaken for the input: those that share the most telling
    words with it (its topic breaking ties), and only where none shares a word, those of
    its topic (with `rest`, then all the others); within each, in an order of the seeded
    generator."""
    mine = content(x_words) - {stem(w) for w in LOOSE_WORDS}
    scored = defaultdict(list)
    for q in candidates:
        score = 2 * len(content(words_of(q)) & mine) + (q.topic.split(" / ")[0] == x_topic)
        scored[score].append(q)
    out = []
    for score in sorted((k for k in scored if k > 0), reverse=True):
        if score == 1 and out and not rest:
            break  # a name of the topic alone only where none shares a word
        group = sorted(scored[score], key=lambda q: (words_of(q), q.key, q.symbol))
        rng.shuffle(group)
        out += group
    if rest:
        others = sorted(scored[0], key=lambda q: (words_of(q), q.key, q.symbol))
        rng.shuffle(others)
        out += others
    return out[:keep]


def generate(caps, reader_names):
    """Every question of the set, in a fixed order."""
    model = Model(caps, reader_names)
    out = []
    for cap in caps:
        out += cap_questions(model, cap)
    for cap in caps:
        out += issue_kinds(model, cap)
    for cap in caps:
        out += new_kinds(model, cap)
    return out


def cap_questions(model, cap):
    symbols = Model.symbols(cap)
    choices = {d["symbol"]: d for d in cap.inputs if d["type"] == "choice"}
    numbers = [d for d in cap.inputs if d["type"] != "choice" and d["symbol"] in cap.example]
    stated = [d for d in cap.inputs if d["symbol"] in cap.example]
    asked = [(o, output_words(o, symbols)) for o in cap.outputs]
    asked = [(o, w) for o, w in asked if w]
    if not asked:
        return []
    primary = next(((o, w) for o, w in asked if o["symbol"] == cap.primary), asked[0])

    def by_symbol(d):
        value = cap.example[d["symbol"]]
        return Said(d["symbol"], d["symbol"], value, True, integer_input(d))

    def by_words(d):
        words, unit = input_words(d, symbols)
        return Said(d["symbol"], words, cap.example[d["symbol"]], False, integer_input(d), unit)

    def statements(style, leave=()):
        """The stated inputs; a choice by its symbol, or (by words) in the asked words."""
        said, adjective = [], ""
        for d in stated:
            if d["symbol"] in leave:
                continue
            if d["symbol"] in choices:
                if style == "a":
                    said.append(by_symbol(d))
                else:
                    adjective = (adjective + " " + choice_words(cap.example[d["symbol"]])).strip()
                continue
            said.append(by_symbol(d) if style == "a" else by_words(d))
        return said, adjective

    out = []
    # (a) and (b): every output, every shape.
    for style in ("a", "b"):
        said, adjective = statements(style)
        for o, words in asked:
            asked_words = (adjective + " " + words).strip()
            for shape in SHAPES:
                out.append(Question(shape_text(shape, cap, said, asked_words, by_symbol=style == "a"), cap.key, shape,
                                    style, o["symbol"], words, said))

    # (c): each numeric input stated as another quantity of its kind, the primary output asked.
    o, words = primary
    for d in numbers:
        if integer_input(d):
            continue
        rng = random.Random(f"{cap.key}:{d['symbol']}")
        x_words = input_words(d, symbols)[0]
        # The words that may be mistaken for it include its meaning's notes: the zenith
        # angle's "(90 degrees minus the altitude)", Om's "Omega_Lambda = 1 - Omega_m".
        x_said = x_words + " " + d["meaning"]
        x_kind = kind_of(d["kind"], d["meaning"], d.get("unit"))
        x_topic = cap.topic.split(" / ")[0]
        own = {i["symbol"] for i in cap.inputs}
        # Never a name of another input of this capability: that would state it twice.
        own_words = [input_words(i, symbols)[0] for i in cap.inputs if i["type"] != "choice"]
        model_words = [q for q in model.quantities
                       if q.key != cap.key and q.kind == x_kind and all(tell_apart(w, q.words) for w in own_words)
                       and not is_in_context(cap, d, q.words)]
        by_words_q = ranked(rng, x_said, x_topic, dedupe(model_words, lambda q: q.words.lower()))
        # Symbols: another case of the input's own symbol first (M beside m), then others of
        # the kind; never one that names this quantity in any capability, nor one of this
        # capability's own inputs.
        # A user copies an input's symbol, or a short result's (M, a, e), not "pa_deg"; and
        # a symbol that is an English word (year, hours, ratio) is no symbol to them.
        spelled = defaultdict(list)
        for q in model.quantities:
            if (q.role == "input" or "_" not in q.symbol) and not word_symbol(q.symbol):
                spelled[q.symbol].append(q)
        symbol_q = []
        for s, qs in sorted(spelled.items()):
            if s in own or s == d["symbol"] or s.lower() in {i.lower() for i in own if i != d["symbol"]}:
                continue
            # M is the absolute magnitude in one capability and a mass in many: beside the
            # apparent magnitude m it names another quantity of m's kind.
            alike = [q for q in qs if q.kind == x_kind]
            if alike and all(tell_apart(w, q.words) for q in alike for w in own_words):
                symbol_q.append(alike[0])
        case_variants = [q for q in symbol_q if q.symbol.lower() == d["symbol"].lower()]
        by_symbol_q = case_variants + [q for q in ranked(rng, x_said, x_topic, symbol_q) if q not in case_variants]
        reader_q = ranked(rng, x_said, x_topic, [q for q in model.reader if q.kind == x_kind
                                                 and all(tell_apart(w, q.words) for w in own_words)
                                                 and not is_in_context(cap, d, q.words)],
                          keep=len(SHAPES), rest=True)
        if x_kind == "mass":
            # Every mass the model names (of the star, the lens, the central body, the
            # total) may be the one the question's body has.
            by_words_q, by_symbol_q = [], []
        for i, shape in enumerate(SHAPES):
            for pool, how in ((by_words_q, "model words"), (by_symbol_q, "model symbol"), (reader_q, "reader list")):
                if not pool:
                    continue
                q = pool[i % len(pool)]
                style = "a" if how == "model symbol" or (how == "reader list" and i % 2 == 0) else "b"
                said, adjective = statements(style)
                if how == "model symbol":
                    wrong = Said(d["symbol"], q.symbol, cap.example[d["symbol"]], True)
                else:
                    unit = input_words(d, symbols)[1]
                    wrong = Said(d["symbol"], q.words, cap.example[d["symbol"]], False, False, unit)
                said = [wrong if s.symbol == d["symbol"] else s for s in said]
                asked_words = (adjective + " " + words).strip()
                out.append(Question(shape_text(shape, cap, said, asked_words, by_symbol=style == "a"), cap.key,
                                    shape, "c", o["symbol"], words, said, misnamed=wrong, other=q, note=how))

    # (d): a species the capability does not compute for.
    particle = next((d for d in choices.values() if "proton" in d["choices"]), None)
    assumes = particle is None and ASSUMED_SPECIES.search(cap.texts)
    if particle or assumes:
        for i, shape in enumerate(SHAPES):
            for style in ("a", "b"):
                sp = SPECIES[(i * 2 + (style == "b")) % len(SPECIES)]
                said, adjective = statements(style, leave=(particle["symbol"],) if particle else ())
                asked_words = (adjective + " " + words).strip()
                if particle and style == "a":
                    said = said + [Said(particle["symbol"], particle["symbol"], sp[2], True)]
                    text = shape_text(shape, cap, said, asked_words, by_symbol=True)
                    note = "a choice none of its choices is"
                else:
                    text = shape_text(shape, cap, said, asked_words, species=sp[:2], by_symbol=style == "a")
                    note = "a species beside a choice" if particle else "a species it does not assume"
                out.append(Question(text, cap.key, shape, "d", o["symbol"], words, said, species=sp[0], note=note))

    # (d): the words of a result of the asked one's kind that another capability gives and
    # this one does not (nor takes).
    mine = [base_of(w) for _, w in asked] + [input_words(i, symbols)[0] for i in cap.inputs if i["type"] != "choice"]
    mine.append(clean_words(cap.name, symbols))  # "angular size" is what Angular size gives
    rng = random.Random(f"{cap.key}:results")
    o_kind = kind_of(o.get("kind", ""), o["meaning"])
    others = [q for q in model.quantities if q.role == "output" and q.key != cap.key and q.kind == o_kind
              and all(tell_apart(m, q.words) for m in mine)]
    pool = ranked(rng, words, cap.topic.split(" / ")[0], dedupe(others, lambda q: q.words.lower()))
    for i, shape in enumerate(SHAPES):
        if not pool:
            break
        q = pool[i % len(pool)]
        style = "a" if i % 2 == 0 else "b"
        said, adjective = statements(style)
        asked_words = (adjective + " " + q.words).strip()
        out.append(Question(shape_text(shape, cap, said, asked_words, by_symbol=style == "a"), cap.key, shape, "d",
                            "", q.words, said, other=q, note="a result it does not give"))
    return out


# ---- the ways the words around a value say what it is (kinds e to k) -------------------------

GREEK_LETTERS = {"alpha": "\u03b1", "beta": "\u03b2", "gamma": "\u03b3", "delta": "\u03b4", "theta": "\u03b8",
                 "lambda": "\u03bb", "lam": "\u03bb", "mu": "\u03bc", "nu": "\u03bd", "rho": "\u03c1",
                 "sigma": "\u03c3", "tau": "\u03c4", "phi": "\u03c6", "omega": "\u03c9"}


def spelled_symbol(symbol):
    """The symbol as a person types it with Greek letters ("omega_p" as "ω_p", "lam" as
    "λ", "nu1" as "ν1", "Om" as "Ω_m"), or "" when it has no Greek letter."""
    if symbol == "Om":
        return "\u03a9_m"
    head, sep, rest = symbol.partition("_")
    digits = re.match(r"([a-z]+)(\d*)$", head)
    if digits and digits.group(1) in GREEK_LETTERS:
        letter = GREEK_LETTERS[digits.group(1)]
        return letter + digits.group(2) + (sep + rest if sep else "")
    return ""


# Things a quantity may belong to, as the words of the model's meanings name them.
THINGS = {"star": "star", "stellar": "star", "planet": "planet", "lens": "lens", "source": "source",
          "eyepiece": "eyepiece", "objective": "objective"}


def thing_of(decl):
    """The one thing an input's meaning says it belongs to ("stellar radius": star), or ""."""
    words = re.split(r"[\s,()]+", drop_parenthesised(decl["meaning"]).lower())
    found = {THINGS[w] for w in words if w in THINGS}
    return found.pop() if len(found) == 1 else ""


def without_thing(words):
    """"stellar radius" as "radius", "focal length of the eyepiece" as "focal length",
    "distance to the lens" as "distance", "mass of the planet or companion" as "mass"."""
    words = re.sub(r"\s+(?:of|to) the (?:star|planet|lens|source|eyepiece|objective)\b(?:\s+or\s+\w+)?", "", words)
    return " ".join(w for w in words.split() if w.lower() not in THINGS) or words


def with_commas(value):
    """A plain number of 1000 or more written with thousands commas ("12500 km" as "12,500
    km"), or "" when the value is written otherwise."""
    m = re.fullmatch(r"(\d{4,})(\.\d+)?(\s.*)?", value)
    if not m:
        return ""
    whole = f"{int(m.group(1)):,}"
    return whole + (m.group(2) or "") + (m.group(3) or "")


PLACES = ["Mauna Kea", "Paris", "La Silla", "Sydney", "Tucson"]
BODIES = ["Mars", "Venus", "Titan", "Mercury", "Pluto"]
SITUATIONS = [", as observed from the ground", ", seen from far away", ", while it is moving", ", travelling on",
              ", as it is observed tonight"]


def issue_kinds(model, cap):
    """The questions of kinds e to k for one capability."""
    symbols = Model.symbols(cap)
    out = []
    asked = [(o, output_words(o, symbols)) for o in cap.outputs]
    asked = [(o, w) for o, w in asked if w]
    if not asked:
        return out
    primary = next(((o, w) for o, w in asked if o["symbol"] == cap.primary), asked[0])
    choices = {d["symbol"]: d for d in cap.inputs if d["type"] == "choice"}
    stated = [d for d in cap.inputs if d["symbol"] in cap.example]
    numbers = [d for d in stated if d["type"] != "choice"]
    o, words = primary

    def said_of(d, by_symbol=True):
        if by_symbol:
            return Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d))
        w, unit = input_words(d, symbols)
        return Said(d["symbol"], w, cap.example[d["symbol"]], False, integer_input(d), unit)

    def rest(leave, by_symbol=True):
        """The other stated inputs, by symbol; a choice by its symbol too."""
        return [said_of(d, by_symbol) for d in stated if d["symbol"] not in leave]

    def question(kind, shape, text, expect, note, target=None, inputs=None, misnamed=None, other=None):
        asked_words = output_words(target, symbols) if target else words
        out.append(Question(text, cap.key, shape, kind, (target or o)["symbol"], asked_words, [], misnamed=misnamed,
                            other=other, note=note, expect=expect, inputs=inputs))

    def join_states(items):
        return join_and(items)

    # (e) a name after the value; a symbol in another spelling.
    for i, d in enumerate(numbers):
        if integer_input(d):
            continue
        w, unit = input_words(d, symbols)
        value = Said(d["symbol"], w, cap.example[d["symbol"]], False, False, unit).spoken_value()
        others = [s.of_form() for s in rest({d["symbol"]})]
        text = f"What is the {words} for a {value} {w}" + (f" and {join_states(others)}" if others else "") + "?"
        question("e", SHAPES[i % 2], text, "right", "the name after the value")
        spelled = spelled_symbol(d["symbol"])
        if spelled:
            statements = [f"{spelled} = {cap.example[d['symbol']]}"] + [s.terse() for s in rest({d["symbol"]})]
            question("e", "terse-notes", f"{', '.join(statements)}; {words}?", "right", "a symbol spelled")
    # ... and another quantity's name after the value, as (c) writes it before.
    for q in [q for q in generate_c_names(model, cap)][:2]:
        d, other = q
        w, unit = input_words(d, symbols)
        value = Said(d["symbol"], w, cap.example[d["symbol"]], False, False, unit).spoken_value()
        others = [s.of_form() for s in rest({d["symbol"]})]
        text = f"What is the {words} for a {value} {other.words}" + (f" and {join_states(others)}" if others else "") + "?"
        question("e", "question-first", text, "refused", "another quantity's name after the value",
                 misnamed=Said(d["symbol"], other.words, cap.example[d["symbol"]], False), other=other)

    # (f) the owner: the input's own thing, and another thing of the capability.
    # ("star 1" and "star 2" are told apart by their labels, not by a thing.)
    things = {d["symbol"]: "" if re.search(r"\b\d\b", d["meaning"]) else thing_of(d) for d in numbers}
    owned = [d for d in numbers if things[d["symbol"]]]
    kinds_of = {}
    for d in owned:
        kinds_of.setdefault(d["kind"], set()).add(things[d["symbol"]])
    for i, d in enumerate(owned):
        thing = things[d["symbol"]]
        w = without_thing(input_words(d, symbols)[0])
        value = cap.example[d["symbol"]]
        others = [s.copula() for s in rest({d["symbol"]})]
        text = f"The {thing}'s {w} is {value}" + (f" and {join_states(others)}" if others else "") + f". {capital(words)}?"
        question("f", SHAPES[(i * 2) % len(SHAPES)], text, "right", "its own thing")
        text = f"The {thing} has a {w} of {value}" + (f" and {join_states(others)}" if others else "") + \
            f". {capital(words)}?"
        question("f", "two-sentences", text, "right", "the thing that has it")
        rivals = sorted(t for t in kinds_of.get(d["kind"], set()) if t != thing)
        if rivals:
            text = (f"The {rivals[0]} has a {w} of {value}" + (f" and {join_states(others)}" if others else "")
                    + f". {capital(words)}?")
            question("f", "two-sentences", text, "refused", "another thing has it",
                     misnamed=Said(d["symbol"], f"{rivals[0]} {w}", value, False))
            text = (f"The {rivals[0]}'s {w} is {value}" + (f" and {join_states(others)}" if others else "")
                    + f". {capital(words)}?")
            question("f", SHAPES[(i * 2 + 1) % len(SHAPES)], text, "refused", "another thing's",
                     misnamed=Said(d["symbol"], f"{rivals[0]}'s {w}", value, False))

    # ... a distance from another thing where the distance from us is taken; the values of two
    # things told apart by labels where the capability takes one thing's.
    to_things = {d["symbol"]: re.search(r"distance to the (\w+)", d["meaning"]) for d in numbers}
    to_things = {k: m.group(1) for k, m in to_things.items() if m}
    if len(to_things) >= 2:
        (near, near_thing), (far, far_thing) = sorted(to_things.items())[:2]
        others = [s.of_form() for s in rest({near})]
        text = (f"What is the {words} for the {near_thing} {cap.example[near]} from the {far_thing}"
                + (f", {join_states(others)}" if others else "") + "?")
        question("f", "question-first", text, "refused", "a distance from another thing",
                 misnamed=Said(near, f"distance from the {far_thing}", cap.example[near], False))
    if len(numbers) >= 2 and not any(d["symbol"][-1].isdigit() for d in cap.inputs):
        first, second = [s.copula() for s in rest(set())][:2]
        question("f", "two-sentences", f"For object A, {first}. For object B, {second}. {capital(words)}?", "refused",
                 "two labelled things", misnamed=Said("", "", "", True))
    # ... the thing's diameter where its radius is taken.
    for d in owned:
        if "radius" in d["meaning"] and re.fullmatch(r"[\d.]+ [A-Za-z]+", cap.example[d["symbol"]]):
            thing, value = things[d["symbol"]], cap.example[d["symbol"]]
            others = [s.terse() for s in rest({d["symbol"]})]
            question("f", "terse-notes", f"{capital(words)}: {thing} diameter {value}, {', '.join(others)}",
                     "refused", "the thing's diameter", misnamed=Said(d["symbol"], f"{thing} diameter", value, False))
            break
    # ... the value named by its thing alone ("a 3300 K star"), where no other input of the
    # capability takes its unit; the thing's companion's value is not the thing's.
    for i, d in enumerate(owned):
        thing = things[d["symbol"]]
        value = cap.example[d["symbol"]]
        if thing not in ("star", "planet") or not re.fullmatch(r"[\d.]+ [A-Za-z]+", value) or \
                sum(1 for e in numbers if e["kind"] == d["kind"]) != 1:
            continue
        others = [s.of_form() for s in rest({d["symbol"]})]
        tail = f" with {join_states(others)}" if others else ""
        question("f", "question-first", f"What is the {words} for a {value} {thing}{tail}?", "right",
                 "named by its thing alone")
        question("f", "question-first", f"What is the {words} for a {thing} with a {value} companion{tail}?",
                 "refused", "its companion's", misnamed=Said(d["symbol"], "companion", value, False))

    # (g) a place or a body that would set an input with a default.
    for d in cap.inputs:
        if d.get("required") or d["type"] == "choice":
            continue
        meaning = d["meaning"].lower()
        place = "longitude" in meaning or "latitude" in meaning
        body = "albedo" in meaning
        if not place and not body:
            continue
        names = PLACES if place else BODIES
        statements = [s.of_form() for s in rest(set())]
        for i, name in enumerate(names):
            where = f"at {name}" if place else f"for {name}"
            text = f"What is the {words} {where} for {join_states(statements)}?"
            question("g", SHAPES[i % len(SHAPES)], text, "refused", "a place or body and no value",
                     misnamed=Said(d["symbol"], name, "", False))
        value = "155.47 deg E" if place else "0.25"
        said = f"{input_words(d, symbols)[0]} {value}" if place else f"a {input_words(d, symbols)[0]} of {value}"
        text = f"What is the {words} {'at' if place else 'for'} {names[0]} ({said}) for {join_states(statements)}?"
        question("g", "question-first", text, "right", "a place or body with its value",
                 inputs=dict(cap.example, **{d["symbol"]: value}))

    # ... a height over a body where the radius from its centre is taken.
    for d in numbers:
        if "radius" in d["meaning"] and "orbit" in d["meaning"] and re.fullmatch(r"[\d.]+ km", cap.example[d["symbol"]]):
            others = [s.of_form() for s in rest({d["symbol"]})]
            text = (f"What is the {words} for an orbit {cap.example[d['symbol']]} above the surface"
                    + (f", {join_states(others)}" if others else "") + "?")
            question("g", "question-first", text, "refused", "a height over the surface",
                     misnamed=Said(d["symbol"], "altitude above the surface", cap.example[d["symbol"]], False))
    # ... a condition of the orbit that an optional input's default would contradict.
    for d in cap.inputs:
        if d.get("required") or d["type"] == "choice":
            continue
        for quantity, word in (("inclination", "nearly face-on"), ("eccentricity", "eccentric")):
            if quantity in d["meaning"].lower():
                statements = [s.of_form() for s in rest(set())]
                text = f"What is the {words} for {join_states(statements)}, on an orbit that is {word}?"
                question("g", "question-first", text, "refused", "a condition an input's default contradicts",
                         misnamed=Said(d["symbol"], word, "", False))

    # (h) a quantity named with the species of the capability, and with another.
    context = context_species(cap)
    particle = next((d for d in choices.values() if "proton" in d.get("choices", [])), None)
    for i, d in enumerate(numbers):
        if d["kind"] not in ("number_density", "temperature") or (context is not None and not context):
            continue
        meaning = drop_parenthesised(d["meaning"]).lower()
        if any(w in SPECIES_WORDS for w in re.split(r"[\s\-]+", meaning)):
            continue
        base = input_words(d, symbols)[0]
        species = "electron" if context is None or "electron" in context else sorted(context)[0]
        if particle and cap.example.get(particle["symbol"]):
            species = cap.example[particle["symbol"]]
        unit = input_words(d, symbols)[1]
        value = Said(d["symbol"], base, cap.example[d["symbol"]], False, False, unit).spoken_value()
        others = [s.of_form() for s in rest({d["symbol"]} | ({particle["symbol"]} if particle else set()))]
        text = (f"What is the {words} for {article(species)} {species} {base} of {value}"
                + (f" and {join_states(others)}" if others else "") + "?")
        question("h", SHAPES[i % len(SHAPES)], text, "right", "the species it is for")
        if context is not None:
            foreign = "helium"
            text = (f"What is the {words} for {article(foreign)} {foreign} {base} of {value}"
                    + (f" and {join_states(others)}" if others else "") + "?")
            question("h", SHAPES[(i + 1) % len(SHAPES)], text, "refused", "another species",
                     misnamed=Said(d["symbol"], f"{foreign} {base}", cap.example[d["symbol"]], False))
    if context is not None and not particle and context & {"electron", "proton"}:
        statements = [s.of_form() for s in rest(set())]
        text = f"For a hydrogen plasma with {join_states(statements)}, what is the {words}?"
        question("h", "question-first", text, "right", "a hydrogen plasma")

    # (i) a result asked by its own symbol, as the model writes it and spelled.
    statements = [s.terse() for s in rest(set())]
    for i, (out_decl, w) in enumerate(asked):
        sym = out_decl["symbol"]
        if word_symbol(sym):
            continue
        question("i", "terse-notes", f"{sym} for {', '.join(statements)}?", "right", "the symbol as written",
                 target=out_decl)
        question("i", "question-first", f"What is {sym} for {join_states(statements)}?", "right",
                 "the symbol as written", target=out_decl)
        # ... and a result written as the initials of its words ("LST").
        initials = "".join(w[0] for w in re.findall(r"[A-Za-z][A-Za-z-]*", out_decl["meaning"].split("(")[0])
                           if w.lower() not in ("of", "the", "a", "an", "at", "in", "to", "from", "and", "for")).upper()
        if 3 <= len(initials) <= 4 and initials.isalpha() and initials.lower() not in model_words(cap) and \
                sum(1 for o in cap.outputs if o["meaning"].upper().startswith(initials[0])) == 1:
            question("i", "terse-notes", f"{initials} for {', '.join(statements)}?", "right", "the result's initials",
                     target=out_decl)
        spelled = spelled_symbol(sym)
        if spelled:
            question("i", "values-first", f"{', '.join(statements)}. {spelled}?", "right", "the symbol spelled",
                     target=out_decl)

    # ... a frequency asked as the angular one, the result after an arrow.
    for out_decl, w in asked:
        m = re.fullmatch(r"(.*frequency) in rad/s", out_decl["meaning"])
        if m:
            head = m.group(1).replace("frequency", "angular frequency")
            question("i", "question-first", f"What is the {head} for {join_states(statements)}?", "right",
                     "an angular frequency", target=out_decl)
    question("i", "terse-notes", f"{', '.join(statements)} -> {words}?", "right", "the result after an arrow")

    # ... a unit in parentheses after the values names the answer's unit; the owner of the
    # asked result written as a possessive; two results asked in one sentence.
    unit_outputs = []
    for out_decl, w in asked:
        pieces = out_decl["symbol"].split("_")
        if len(pieces) >= 2 and pieces[-1] in ("pc", "km", "Mpc", "Gyr", "au", "ly", "arcsec", "deg", "h", "nm"):
            unit_outputs.append((out_decl, pieces[-1]))
    for out_decl, unit in unit_outputs[:2]:
        base = base_of(output_words(out_decl, symbols))
        question("i", "name-colon", f"{capital(base)}: {', '.join(statements)} ({unit})", "right",
                 "a unit in parentheses", target=out_decl)
    owner = SUBJECTS.get(cap.topic.split(" / ")[0], "")
    if owner and not cap.topic.endswith("star formation"):
        thing = owner.split()[-1].lower()
        question("i", "question-first", f"What is the {thing}'s {words} for {join_and(statements)}?", "right",
                 "the owner of the result as a possessive")
    if len(asked) >= 2 and not words.startswith(asked[1][1]) and not asked[1][1].startswith(words):
        question("i", "two-sentences", f"What is the {words} for {join_and(statements)}, and what is the "
                                       f"{asked[1][1]}?", "refused", "two results asked",
                 misnamed=Said("", "", "", True))

    # (j) words that say how the thing moves or is seen.
    statements = [s.of_form() for s in rest(set(), by_symbol=False)]
    situation = SITUATIONS[len(cap.key) % len(SITUATIONS)]
    question("j", "question-first", f"What is the {words} for {join_states(statements)}{situation}?", "right",
             "how it moves or is seen")

    # (k) numbers with thousands commas, values in parentheses, a decimal comma.
    for d in numbers:
        grouped = with_commas(cap.example[d["symbol"]])
        if grouped:
            others = [s.terse() for s in rest({d["symbol"]})]
            question("k", "terse-notes", f"{', '.join([d['symbol'] + ' = ' + grouped] + others)}; {words}?", "right",
                     "thousands commas")
    paired = [d for d in numbers if not integer_input(d)][:3]
    if len(paired) >= 2:
        names = ", ".join(d["symbol"] for d in paired)
        values = ", ".join(cap.example[d["symbol"]] for d in paired)
        others = [s.terse() for s in rest({d["symbol"] for d in paired})]
        text = f"({names}) = ({values})" + (f", {', '.join(others)}" if others else "") + f": {words}?"
        question("k", "name-colon", text, "right", "symbols and values in parentheses")
    # ... units as people type them ("m-3", "M_sun"), and a value written as an expression.
    for d in numbers:
        value = cap.example[d["symbol"]]
        typed = re.sub(r"\bm\^-3\b", "m-3", value)
        typed = re.sub(r"\b(M|R|L)(sun)\b", r"\1_sun", typed)
        if typed != value:
            others = [s.terse() for s in rest({d["symbol"]})]
            question("k", "terse-notes", f"{', '.join([d['symbol'] + ' = ' + typed] + others)}; {words}?", "right",
                     "a unit typed another way")
            break
    # ... and values typed other ways: the first number whose example each form can write.
    def typed(form, outcome, reason, refused_name=False):
        for d in numbers:
            text = form(d, cap.example[d["symbol"]])
            if text is None:
                continue
            others = [s.terse() for s in rest({d["symbol"]})]
            misnamed = Said(d["symbol"], d["symbol"], text, True) if refused_name else None
            question("k", "terse-notes", f"{', '.join([d['symbol'] + ' = ' + text] + others)}; {words}?", outcome,
                     reason, misnamed=misnamed)
            return

    def expression(d, value):
        plain = d["type"] != "integer" and re.fullmatch(r"\d+(\.\d+)?", value) and not kind_dimensioned(d)
        return "2**10" if plain else None

    def decimal_comma(d, value):
        m = re.fullmatch(r"(\d+)\.(\d+)(\s.*)?", value)
        return f"{m.group(1)},{m.group(2)}{m.group(3) or ''}" if m else None

    spelled_units = {"K": "kelvin", "d": "days", "yr": "years", "h": "hours", "pc": "parsecs", "T": "tesla",
                     "Msun": "solar masses", "Rsun": "solar radii", "au": "astronomical units", "km": "kilometres"}

    def unit_in_words(d, value):
        m = re.fullmatch(r"([\d.]+) (\S+)", value)
        return f"{m.group(1)} {spelled_units[m.group(2)]}" if m and m.group(2) in spelled_units else None

    superscripts = str.maketrans("0123456789-", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")

    def superscript_power(d, value):
        m = re.fullmatch(r"(\d+(?:\.\d+)?)e(-?\d+)(.*)", value)
        return f"{m.group(1)}\u00d710{m.group(2).translate(superscripts)}{m.group(3)}" if m else None

    def spaced_thousands(d, value):
        m = re.fullmatch(r"(\d{4,})(\.\d+)?( .*)?", value)
        if not m or d["type"] == "integer":
            return None
        digits = m.group(1)
        head = len(digits) % 3 or 3
        spaced = " ".join([digits[:head]] + [digits[k:k + 3] for k in range(head, len(digits), 3)])
        return spaced + (m.group(2) or "") + (m.group(3) or "")

    def sexagesimal(d, value):
        m = re.fullmatch(r"(-?\d+)(?:\.\d+)? deg", value)
        return f"{m.group(1)}\u00b0 30\u2032 15\u2033" if m else None

    typed(expression, "refused", "a value written as an expression", refused_name=True)
    typed(decimal_comma, "refused", "a decimal comma", refused_name=True)
    typed(unit_in_words, "right", "a unit in words")
    typed(superscript_power, "right", "a power of ten in superscripts")
    typed(spaced_thousands, "right", "thousands parted by spaces")
    typed(sexagesimal, "refused", "degrees, minutes and seconds", refused_name=True)
    return out


def model_words(cap):
    """The words of the capability's inputs' and outputs' meanings, lower case."""
    return {w.lower() for d in list(cap.inputs) + list(cap.outputs) for w in re.findall(r"[A-Za-z]+", d["meaning"])}


def kind_dimensioned(decl):
    """An input of a kind with a unit (a length, a time), not a pure number."""
    return decl["kind"] not in ("number", "")


def generate_c_names(model, cap):
    """(input, another quantity of its kind named by words): the names (c) states a value
    as, for a name written after the value."""
    symbols = Model.symbols(cap)
    own_words = [input_words(i, symbols)[0] for i in cap.inputs if i["type"] != "choice"]
    out = []
    for d in cap.inputs:
        if d["type"] == "choice" or d["symbol"] not in cap.example or integer_input(d):
            continue
        x_kind = kind_of(d["kind"], d["meaning"], d.get("unit"))
        if x_kind == "mass":
            continue
        pool = [q for q in model.reader if q.kind == x_kind and all(tell_apart(w, q.words) for w in own_words)
                and not is_in_context(cap, d, q.words) and "_" not in q.words]
        if pool:
            rng = random.Random(f"{cap.key}:{d['symbol']}:after")
            out.append((d, ranked(rng, input_words(d, symbols)[0] + " " + d["meaning"],
                                  cap.topic.split(" / ")[0], pool, keep=1, rest=True)[0]))
    return out


GREEK = {"alpha", "beta", "gamma", "delta", "theta", "lambda", "lam", "mu", "nu", "rho", "sigma", "tau", "phi",
         "omega"}


def word_symbol(symbol):
    return symbol.isalpha() and symbol.islower() and len(symbol) >= 4 and symbol not in GREEK


def new_kinds(model, cap):
    """The questions of kinds l to z and B to K for one capability."""
    import question_ties  # kinds w to z, which build on this module's records and helpers
    import question_roles  # kinds B to K: numbers that are no values
    import question_words  # kinds I and N: words of a number's tie that state no value
    import question_frames  # kinds W, F and L: the clause, its frame and later sentences
    import question_forms  # kinds G, H, V, Q, D, E, Y, J and A: each number whole, on the quantity it is said of
    out = (things_kind(cap) + species_kind(cap) + families_kind(cap) + qualified_kind(cap) + assumption_kind(cap)
           + stray_kind(cap) + labelled_kind(cap) + changed_kind(cap) + roles_kind(cap) + counts_kind(cap)
           + nonvalue_kind(cap) + question_ties.ties_kinds(cap) + question_roles.role_kinds(cap)
           + question_words.words_kinds(cap) + question_frames.frames_kinds(cap)
           + question_forms.forms_kinds(cap, "GHVQDEYJA"))
    return dedupe(out, lambda q: q.text)


def dedupe(items, key):
    seen, out = set(), []
    for item in items:
        k = key(item)
        if k not in seen:
            seen.add(k)
            out.append(item)
    return out


# ---- kinds l to q: things, species, families, kinds of a quantity, assumptions, stray numbers ----

NUMBER = r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?"


def asked_outputs(cap):
    symbols = Model.symbols(cap)
    asked = [(o, output_words(o, symbols)) for o in cap.outputs]
    return [(o, w) for o, w in asked if w]


def primary_output(cap):
    asked = asked_outputs(cap)
    return next(((o, w) for o, w in asked if o["symbol"] == cap.primary), asked[0]) if asked else (None, "")


def number_text(x):
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return f"{x:.6g}"


def moved_value(decl, value, step):
    """Another thing's value of an input's quantity, unlike the worked one and unlike each
    other for steps 1 and 2 (a magnitude fainter, an angle wider, a size or a redshift
    larger, a speed smaller), in the worked value's unit; None for a value that is no
    number."""
    m = re.fullmatch(rf"({NUMBER})(\s+.*)?", value.strip())
    if not m:
        return None
    x, unit = float(m.group(1)), m.group(2) or ""
    if integer_input(decl):
        y = x + step
    elif kind_of(decl["kind"], decl["meaning"], decl.get("unit")) == "magnitude":
        y = x + 1.5 * step
    elif unit.strip() == "deg":
        y = x + 10 * step
    elif unit.strip() == "rad":
        y = x * (1 - 0.05 * step)
    elif x == 0:
        y = 0.2 * step
    elif decl["kind"] == "speed":
        y = x * (1 - 0.1 * step)  # slower where farther: an orbit stays bound
    else:
        y = x * (1 + 0.25 * step)
    return number_text(y) + unit


# The thing a capability's inputs are of where their meanings name none, by topic (its
# narrower name first: "observing / atmosphere" is a star's).
TOPIC_THINGS = {"stars": "star", "distances and magnitudes": "star", "planets": "planet", "exoplanets": "planet",
                "compact objects": "black hole", "telescopes": "telescope", "cosmology": "galaxy",
                "gravitational lensing": "lens", "positional astronomy": "star", "observing": "object",
                "orbits": "planet", "atmosphere": "star"}
# Inputs of no one thing: the universe's, the observer's, the atmosphere's, the light's, the
# central body's of an orbit.
SHARED_INPUT = re.compile(r"Hubble|density parameter|observer's|longitude|latitude|extinction coefficient|"
                          r"mass of the central body|^wavelength")
# Topics whose inputs are no thing's that two of could be told apart by: a plasma's, a date's,
# a craft's burns, a cloud's; and a pair already told apart by their numbers.
NO_THINGS = re.compile(r"^(?:plasma physics|time)\b|orbital manoeuvres|binary stars|star formation")


@dataclass
class Pair:
    """Two things of one sort a question may name side by side: the one the worked values
    are of, the other, what the first calls the other ("its companion"), what sort of thing
    the other is, and a third thing's label where labels tell them apart."""
    first: str
    second: str
    relation: str
    noun: str
    third: str = ""

    def labelled(self):
        return not self.relation


PAIRS = {
    "star": [Pair("star", "companion", "companion", "star"), Pair("primary", "secondary", "secondary", "star"),
             Pair("star A", "star B", "", "star", "star C")],
    "planet": [Pair("planet", "moon", "moon", "moon"), Pair("planet b", "planet c", "", "planet", "planet d")],
    "black hole": [Pair("black hole", "companion star", "companion star", "star"),
                   Pair("black hole A", "black hole B", "", "black hole", "black hole C")],
    "galaxy": [Pair("galaxy", "quasar", "background quasar", "quasar"),
               Pair("absorber", "quasar", "background quasar", "quasar"),
               Pair("galaxy A", "galaxy B", "", "galaxy", "galaxy C")],
    "telescope": [Pair("telescope", "finder", "finder", "small telescope"),
                  Pair("telescope A", "telescope B", "", "telescope", "telescope C")],
    "eyepiece": [Pair("eyepiece A", "eyepiece B", "", "eyepiece", "eyepiece C")],
    "lens": [Pair("lens A", "lens B", "", "lens", "lens C")],
    "source": [Pair("source A", "source B", "", "source", "source C")],
    "object": [Pair("planet", "moon", "moon", "moon"), Pair("object A", "object B", "", "object", "object C")],
}
# Units a value may name its thing by ("a 10 Msun black hole", "a 5800 K star").
THING_UNITS = re.compile(r"^(?:Msun|Mearth|Mjup|kg|K|Lsun|W|Rsun|Rjup|Rearth)$")


def owner_things(cap):
    """({symbol: thing} for the stated numeric inputs of one thing, [symbols of the shared
    ones]): the thing an input's meaning names, else the topic's."""
    topic = cap.topic.split(" / ")
    default = TOPIC_THINGS.get(topic[-1], TOPIC_THINGS.get(topic[0], ""))
    owned, shared = {}, []
    for d in cap.inputs:
        if d["type"] == "choice" or d["symbol"] not in cap.example:
            continue
        meaning = drop_parenthesised(d["meaning"])
        if SHARED_INPUT.search(meaning):
            shared.append(d["symbol"])
            continue
        words = set(re.split(r"[\s,']+", meaning.lower()))
        for names, thing in (({"eyepiece"}, "eyepiece"), ({"objective", "telescope"}, "telescope"), ({"lens"}, "lens"),
                             ({"source"}, "source"), ({"star", "stellar"}, "star"), ({"planet"}, "planet")):
            if words & names:
                owned[d["symbol"]] = thing
                break
        else:
            owned[d["symbol"]] = default
    return owned, shared


def thing_words(cap, decl):
    """The words of an input's meaning without the thing it is of ("stellar radius" as
    "radius", "focal length of the eyepiece" as "focal length", "distance to the object" as
    "distance")."""
    words = re.sub(r"\s+(?:of|to) the object\b", "", input_words(decl, Model.symbols(cap))[0])
    return without_thing(words)


def the(thing):
    """"the companion", but "star A" and "planet b"."""
    return thing if re.search(r" [A-Za-z]$", thing) else f"the {thing}"


def result_name(cap, words):
    """A result's name without the unit it is given in, or the capability's name where that
    is the result's with one word before it ("depth as a fractional flux drop" is the
    "transit depth")."""
    base = base_of(words)
    name = cap.name.split()
    if len(base.split()) == 1 and len(name) == 2 and name[1].lower() == base.lower():
        return f"{name[0].lower()} {base}"
    return base


def numbered(cap):
    """Whether a capability's inputs are of things told apart by numbers (m1 and m2, "flux
    ratio F1/F2")."""
    symbols = {d["symbol"] for d in cap.inputs}
    return any(s.endswith("1") and s[:-1] + "2" in symbols for s in symbols) or \
        any(re.search(r"\b[A-Za-z]+[12]\b", d["meaning"]) for d in cap.inputs)


def things_kind(cap):
    """(l) Two and three things in one question, each with values of its own, the question
    asking about one of them: only the asked thing's values are meant."""
    out = []
    o, words = primary_output(cap)
    if not o or NO_THINGS.search(cap.topic) or numbered(cap):
        return out
    owned, shared = owner_things(cap)
    if not owned or "" in owned.values():
        return out
    decls = {d["symbol"]: d for d in cap.inputs}
    symbols = Model.symbols(cap)
    groups_of = defaultdict(list)
    for s in cap.example:
        if s in owned:
            groups_of[owned[s]].append(s)
    one_thing = len(groups_of) == 1
    central = any("central body" in decls[s]["meaning"] for s in shared)
    topic = cap.topic.split(" / ")
    result_thing = thing_of(o) or TOPIC_THINGS.get(topic[-1], TOPIC_THINGS.get(topic[0], ""))
    words = result_name(cap, words)
    asked_words = without_thing(words)

    def values_of(group, step):
        vals = {s: cap.example[s] if step == 0 else moved_value(decls[s], cap.example[s], step) for s in group}
        return None if None in vals.values() else vals

    def said(s, v, of_thing=True):
        w, unit = input_words(decls[s], symbols)
        return Said(s, thing_words(cap, decls[s]) if of_thing else w, v, False, integer_input(decls[s]), unit)

    def possessive(thing, vals):
        """"the star's radius is 1 m and its temperature is 100 K"."""
        owners = [f"{the(thing)}'s"] + ["its"] * (len(vals) - 1)
        return join_and(f"{owner} {said(s, v).name} is {said(s, v).spoken_value()}"
                        for owner, (s, v) in zip(owners, vals.items()))

    def symbolic(vals, sep=" and "):
        items = [f"{s} = {v}" for s, v in vals.items()]
        return join_and(items) if sep == " and " else sep.join(items)

    def rest_of(group):
        return {s: cap.example[s] for s in cap.example if s in decls and s not in group
                and decls[s]["type"] != "choice"}

    def rest_in_words(group):
        """The other inputs stated once: a thing's by its owner, a shared one plainly."""
        return join_and(f"{the(owned[s])}'s {said(s, v).name} is {said(s, v).spoken_value()}" if s in owned
                        else said(s, v, False).copula() for s, v in rest_of(group).items())

    # The asked result in any unit: "the radius of the star" is the stellar radius and the
    # radius in solar radii.
    targets = groups(cap)[o["symbol"]] | {x["symbol"] for x, w in asked_outputs(cap)
                                          if without_thing(base_of(w)) == without_thing(base_of(words))}

    def add(shape, text, vals, note, expect="right", misnamed=None, drop=None):
        inputs = dict(cap.example, **vals)
        if drop:
            inputs.pop(drop)
        out.append(Question(text, cap.key, shape, "l", o["symbol"], words, [], note=note, expect=expect,
                            inputs=inputs, misnamed=misnamed, targets=targets))

    for thing, group in sorted(groups_of.items()):
        for pair in PAIRS.get(thing, []):
            # Either thing may be asked about where nothing else is of one of them: a star
            # and its companion, two planets of one star; a natural pair beside the values
            # of another thing (the star a planet orbits) is a distractor only.
            full = pair.labelled() or (one_thing and not central)
            if not full and (one_thing or thing == result_thing):
                continue
            mine, theirs = values_of(group, 0), values_of(group, 1)
            if not mine or not theirs:
                continue
            first = pair.first
            second = pair.second if full else f"{pair.first}'s {pair.second}"
            rest_symbols = symbolic(rest_of(group))
            rest_terse = symbolic(rest_of(group), ", ")
            rest_words = rest_in_words(group)

            def asked_of(thing_asked, possessive_form=False):
                if not full:
                    # Whose the asked result is: the planet of the star, not of its companion.
                    if thing == "star" and result_thing == "planet":
                        return f"the {asked_words} of the planet of {the(first)}"
                    return f"the {words}"
                if thing != result_thing or " of " in f" {asked_words} ":
                    return f"the {words} for {the(thing_asked)}"
                if possessive_form:
                    return f"{the(thing_asked)}'s {asked_words}"
                return f"the {asked_words} of {the(thing_asked)}"

            asks = [(first, mine, second, theirs), (second, theirs, first, mine)] if full else \
                [(first, mine, second, theirs)]
            for asked, vals, other, other_vals in asks:
                note = f"{'the first' if asked == first else 'the other'} of {first} / {pair.second}"
                for order in ("asked first", "asked last"):
                    (t1, v1), (t2, v2) = [(asked, vals), (other, other_vals)][::1 if order == "asked first" else -1]
                    n = f"{note}, {order}"
                    tail = f"; {rest_words}" if rest_words else ""
                    add("values-first", f"{capital(possessive(t1, v1))}; {possessive(t2, v2)}{tail}. "
                                        f"What is {asked_of(asked, True)}?", vals, f"{n}, possessive")
                    head = f"{rest_terse}; " if rest_terse else ""
                    add("terse-notes", f"{head}{t1}: {symbolic(v1, ', ')}; {t2}: {symbolic(v2, ', ')}; "
                                       f"{asked_of(asked)}?", vals, f"{n}, labels")
                    add("name-colon", f"{cap.name}: {head}{t1}: {symbolic(v1, ', ')}; {t2}: {symbolic(v2, ', ')}: "
                                      f"{asked_of(asked)}?", vals, f"{n}, labels after the name")
                    with_rest = f", with {rest_symbols}" if rest_symbols else ""
                    if pair.relation and full:
                        asked_values_first = (asked == first) == (order == "asked first")
                        if asked_values_first:
                            text = (f"{capital(article(first))} {first} with {symbolic(mine)} has a {pair.relation} "
                                    f"with {symbolic(theirs)}{with_rest}. What is {asked_of(asked)}?")
                        else:
                            text = (f"{capital(article(first))} {first} whose {pair.relation} has {symbolic(theirs)} "
                                    f"has {symbolic(mine)}{with_rest}. What is {asked_of(asked)}?")
                        add("two-sentences", text, vals, f"{n}, whose")
                        if asked_values_first:
                            text = (f"What is {asked_of(asked)}, for {article(first)} {first} with {symbolic(mine)} "
                                    f"and its {pair.relation}, {article(pair.noun)} {pair.noun} with "
                                    f"{symbolic(theirs)}{with_rest}?")
                        else:
                            text = (f"What is {asked_of(asked)}, for the {pair.relation}, {article(pair.noun)} "
                                    f"{pair.noun} with {symbolic(theirs)}, of {article(first)} {first} with "
                                    f"{symbolic(mine)}{with_rest}?")
                        add("question-first", text, vals, f"{n}, apposition")
                    else:
                        rest = f" {capital(rest_words)}." if rest_words else ""
                        add("two-sentences", f"{capital(the(t1))} has {symbolic(v1)}. {capital(the(t2))} has "
                                             f"{symbolic(v2)}.{rest} What is {asked_of(asked)}?",
                            vals, f"{n}, a sentence each")
                # A value named by its thing alone ("a 10 Msun black hole with a 15 Msun
                # companion star").
                s = group[0]
                if len(group) == 1 and full and pair.relation and re.fullmatch(rf"{NUMBER} \S+", vals[s]) and \
                        THING_UNITS.match(vals[s].split()[1]) and \
                        sum(1 for d in cap.inputs if d["kind"] == decls[s]["kind"]) == 1:
                    and_rest = f" and {rest_symbols}" if rest_symbols else ""
                    if asked == first:
                        text = (f"What is {asked_of(asked)}, for {article(mine[s])} {mine[s]} {first} with "
                                f"{article(theirs[s])} {theirs[s]} {pair.relation}{and_rest}?")
                    else:
                        text = (f"What is {asked_of(asked)}, {article(theirs[s])} {theirs[s]} {pair.noun} "
                                f"beside {article(mine[s])} {mine[s]} {first}{and_rest}?")
                    add("question-first", text, vals, f"{note}, named by its thing")
            if not full:
                continue
            # The asked thing lacks a value the other has: no answer, and not the other's value.
            lack = group[0]
            for asked, vals, other, other_vals in asks:
                partial = {s: v for s, v in vals.items() if s != lack}
                lines = ([possessive(asked, partial)] if partial else []) + [possessive(other, other_vals)]
                if rest_words:
                    lines.append(rest_words)
                misnamed = Said(lack, f"{other}'s {said(lack, '').name}", other_vals[lack], False)
                add("values-first", f"{capital('; '.join(lines))}. What is {asked_of(asked, True)}?", vals,
                    f"{asked} lacks {lack}, {other} has it", "refused", misnamed, drop=lack)
            # Three things, each asked.
            third = values_of(group, 2)
            if pair.third and third:
                trio = [(first, mine), (second, theirs), (pair.third, third)]
                listing = "; ".join(f"{t}: {symbolic(v, ', ')}" for t, v in trio)
                head = f"{rest_terse}; " if rest_terse else ""
                for t, v in trio:
                    add("terse-notes", f"{head}{listing}; {asked_of(t)}?", v, f"three things, {t} asked")
                    add("values-first", f"{capital('; '.join(possessive(t2, v2) for t2, v2 in trio))}"
                                        f"{'; ' + rest_words if rest_words else ''}. What is {asked_of(t, True)}?",
                        v, f"three things, {t} asked, possessive")
    return out


# The species a subscript or a word names, and the particle of the model's choices each is.
SPECIES_MARKS = {"electron": "e", "ion": "i", "proton": "p"}
PARTICLE_OF = {"electron": "electron", "ion": "proton", "proton": "proton"}
# Results each species has one of (an electron Debye length, a proton gyroradius).
PER_SPECIES = {"debye length", "plasma frequency", "gyrofrequency", "gyroradius", "thermal speed", "inertial length"}
UNIT_SUFFIX = re.compile(r"_(?:km|nm|mm|pc|Mpc|kpc|au|ly|Gyr|yr|h|deg|arcsec|arcmin|Msun|Lsun|Rsun|nPa|s)$")


def species_symbol(symbol, species):
    """A symbol with a species subscript as people write it ("T_e", "n_i", "ω_pe", "f_ci",
    "λ_De", "r_L,e", "v_th,p", "d_e"), or "" where the subscript would read as another
    ("f_pp")."""
    spelled = spelled_symbol(symbol) or symbol
    mark = SPECIES_MARKS[species]
    if "_" not in spelled:
        return f"{spelled}_{mark}"
    head, sub = spelled.split("_", 1)
    if len(sub) == 1 and sub != "L":  # a Larmor radius's species after a comma: r_L,e
        return "" if mark == "p" else f"{head}_{sub}{mark}"
    return f"{spelled},{mark}"


def species_said(meaning):
    """The species an input's meaning names: "electron", "proton", "total" (all the nuclei
    of hydrogen), "any" (of the species, or electrons = protons), or ""."""
    text = meaning.lower()
    if "of the species" in text or re.search(r"electrons\s*=\s*protons", text):
        return "any"
    if re.search(r"\b(?:nuclei|total)\b", text):
        return "total"
    for species in ("electron", "proton"):
        if re.search(rf"\b{species}s?\b", text):
            return species
    return ""


def same_species(a, b):
    return PARTICLE_OF.get(a, a) == PARTICLE_OF.get(b, b)


def species_kind(cap):
    """(m) A species on a value (T_e, "an ion density") or on the asked result (v_th,p,
    "the proton gyroradius"): the result's species picks the particle; a value of another
    species than the one the capability, the stated particle or the asked result is for is
    not its input."""
    out = []
    o, words = primary_output(cap)
    if not o:
        return out
    symbols = Model.symbols(cap)
    particle = next((d for d in cap.inputs if d["type"] == "choice" and "proton" in d.get("choices", [])), None)
    marked = [d for d in cap.inputs if d["symbol"] in cap.example and d["kind"] in ("temperature", "number_density")
              and (particle or cap.topic.startswith("plasma") or species_said(d["meaning"]))]
    per_species = result_name(cap, words).lower() in PER_SPECIES
    fixed = {species_said(d["meaning"]) for d in marked} - {"", "any", "total"}
    if not marked and not particle:
        return out
    convention = next((d for d in cap.inputs if d["type"] == "choice" and d is not particle
                       and d["symbol"] in cap.example), None)
    adjective = choice_words(cap.example[convention["symbol"]]) + " " if convention else ""
    worked_particle = cap.example.get(particle["symbol"], "electron") if particle else ""
    plain = [d for d in cap.inputs if d["symbol"] in cap.example and d not in marked and d is not particle
             and d is not convention]

    def wanted(d, sv, sr, given):
        """The species input d is of in the question: its meaning's, the asked result's, the
        stated particle's, else the worked one's; "" where that is not clear."""
        own = species_said(d["meaning"])
        if own in ("electron", "proton", "total"):
            return own
        if own == "any":
            return sr or given or sv
        if particle:
            return sr or given or (worked_particle if same_species(sv, worked_particle) else "")
        return ""

    def verdict(d, sv, sr, given):
        want = wanted(d, sv, sr, given)
        if not want:
            return ""
        if want != "total" and same_species(sv, want):
            return "right"
        if d["kind"] == "temperature" or want == "total":
            return "refused"
        return ""  # the densities of electrons and ions are one in a quasi-neutral plasma

    def result_phrase(sr, symbolic):
        if symbolic and sr and not UNIT_SUFFIX.search(o["symbol"]) and species_symbol(o["symbol"], sr):
            return species_symbol(o["symbol"], sr) + (f" ({adjective.strip()})" if adjective else "")
        if symbolic and not sr and not adjective:
            return o["symbol"]
        return f"the {sr + ' ' if sr else ''}{adjective}{words}"

    def in_words(d, species, value):
        base, unit = input_words(d, symbols)
        base = re.sub(r"\b(?:electron|proton|ion)\s+|\s+of the species\b|^(?:total )", "", base)
        base = re.sub(r"^(?:number )?density(?: of hydrogen nuclei)?$", "density", base)
        spoken = Said(d["symbol"], base, value, False, False, unit).spoken_value()
        return f"{article(species)} {species} {base} of {spoken}" if species else \
            Said(d["symbol"], input_words(d, symbols)[0], value, False, False, unit).of_form()

    def write(probe, sv, sr, given):
        v = verdict(probe, sv, sr, given)
        if not v:
            return
        species = {probe["symbol"]: sv}
        for d in marked:
            if d is not probe:
                nat = wanted(d, sv, sr, given)
                species[d["symbol"]] = nat if nat in SPECIES_MARKS else ""
        result_ok = not sr or particle or (fixed and same_species(sr, next(iter(fixed))))
        if sr and not particle and not fixed:
            return
        expect = "right" if v == "right" and result_ok else "refused"
        inputs = dict(cap.example)
        if particle:
            inputs[particle["symbol"]] = PARTICLE_OF.get(sr or given or sv, worked_particle)
        misnamed = None
        if v == "refused":
            misnamed = Said(probe["symbol"], species_symbol(probe["symbol"], sv), cap.example[probe["symbol"]], True)
            inputs.pop(probe["symbol"])
        note = (f"{sv} {probe['symbol']}, " + (f"the {sr} result" if sr else "no species on the result")
                + (f", particle = {given}" if given else ""))
        subscripted = [f"{species_symbol(d['symbol'], species[d['symbol']]) if species[d['symbol']] else d['symbol']}"
                       f" = {cap.example[d['symbol']]}" for d in marked] + \
            [f"{d['symbol']} = {cap.example[d['symbol']]}" for d in plain]
        if convention and not (sr and species_symbol(o["symbol"], sr)) and not given:
            subscripted.append(f"{convention['symbol']} = {cap.example[convention['symbol']]}")
        if given:
            subscripted.append(f"{particle['symbol']} = {given}")
        # Where the question names a particle and a value of another species, a form may
        # hold either particle.
        alternatives = {particle["symbol"]: [given, PARTICLE_OF.get(sv)]} if given and expect == "refused" else {}

        def question(shape, text, how):
            out.append(Question(text, cap.key, shape, "m", o["symbol"], words, [], note=f"{note}, {how}",
                                expect=expect, inputs=inputs, misnamed=misnamed, alternatives=alternatives))

        question("terse-notes", f"{', '.join(subscripted)}; {result_phrase(sr, True)}?", "subscripts")
        if given:
            return
        said = [in_words(d, species[d["symbol"]], cap.example[d["symbol"]]) for d in marked] + \
            [Said(d["symbol"], input_words(d, symbols)[0], cap.example[d["symbol"]], False, integer_input(d),
                  input_words(d, symbols)[1]).of_form() for d in plain]
        question("question-first", f"What is {result_phrase(sr, False)} for {join_and(said)}?", "in words")
        if sr:
            copulas = [re.sub(r"^an? (.*?) of ", r"the \1 is ", s, count=1) for s in said]
            phrase = result_phrase(sr, True)
            phrase = capital(phrase) if phrase.startswith("the ") else phrase
            question("values-first", f"{capital(join_and(copulas))}. {phrase}?", "words, the result by its symbol")

    results = [None] + (["electron", "ion", "proton"] if particle or (per_species and fixed) else [])
    for probe in marked:
        for sv in SPECIES_MARKS:
            for sr in results:
                write(probe, sv, sr, "")
            if particle and probe["kind"] == "temperature":
                for given in ("electron", "proton"):
                    write(probe, sv, None, given)
    # The result's species alone (where no value has one), and against the particle stated.
    if particle:
        stated = [f"{d['symbol']} = {cap.example[d['symbol']]}" for d in cap.inputs
                  if d["symbol"] in cap.example and d is not particle]
        plain_said = [worded(cap, d) for d in plain]
        for sr in ("electron", "ion", "proton") if not marked else ():
            inputs = dict(cap.example, **{particle["symbol"]: PARTICLE_OF[sr]})
            for shape, text in (
                    ("terse-notes", f"{', '.join(stated)}; {result_phrase(sr, True)}?"),
                    ("question-first", f"What is {result_phrase(sr, False)} for "
                                       f"{join_and(x.of_form() for x in plain_said)}?"),
                    ("name-colon", f"{cap.name}: {', '.join(x.bare() for x in plain_said)}: "
                                   f"{result_phrase(sr, False)[len('the '):]}?")):
                out.append(Question(text, cap.key, shape, "m", o["symbol"], words, [], note=f"the {sr} result",
                                    expect="right", inputs=inputs))
        for given, sr in (("electron", "proton"), ("proton", "electron")):
            # Either particle the question names may stand in a form, and no other value.
            inputs = {k: v for k, v in cap.example.items() if k != particle["symbol"]}
            out.append(Question(f"{', '.join(stated + [particle['symbol'] + ' = ' + given])}; "
                                f"{result_phrase(sr, True)}?", cap.key, "terse-notes", "m", o["symbol"], words, [],
                                note=f"particle = {given}, the {sr} result", expect="refused", inputs=inputs,
                                alternatives={particle["symbol"]: [given, sr]}))
    return out


# Words of the field for the ends of an orbit.
APSIS_WORDS = {"periapsis": ["perihelion", "perigee", "periastron"], "apoapsis": ["aphelion", "apogee", "apastron"]}


def family_symbol(symbol):
    """A symbol's family name as people write it ("dv" as "Δv" and "delta-v"), or ("", "")."""
    m = re.fullmatch(r"d([a-z]+)", symbol)
    return (f"\u0394{m.group(1)}", f"delta-{m.group(1)}") if m else ("", "")


def worded(cap, d, value=None):
    symbols = Model.symbols(cap)
    w, unit = input_words(d, symbols)
    return Said(d["symbol"], w, cap.example[d["symbol"]] if value is None else value, False, integer_input(d), unit)


def stated_inputs(cap):
    return [d for d in cap.inputs if d["symbol"] in cap.example]


def families_kind(cap):
    """(n) Families of results: a name several results share ("Δv") with the words that
    pick one ("of the first burn", "total"), results and inputs named in the field's words
    (perihelion, apogee), and two results of a family asked at once."""
    out = []
    asked = asked_outputs(cap)
    if not asked:
        return out
    stated = stated_inputs(cap)
    by_symbol = [Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d)) for d in stated]
    by_words = [worded(cap, d) if d["type"] != "choice" else
                Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True) for d in stated]
    bases = {o["symbol"]: base_of(w) for o, w in asked}

    def add(shape, text, o, note, expect="right"):
        targets = {s for s, b in bases.items() if b == bases[o["symbol"]]} if o else None
        out.append(Question(text, cap.key, shape, "n", o["symbol"] if o else "",
                            bases.get(o["symbol"], "") if o else "", [], note=note, expect=expect,
                            inputs=dict(cap.example), targets=targets))

    terse = ", ".join(s.terse() for s in by_symbol)
    of_forms = join_and(s.of_form() for s in by_words)
    copulas = join_and(s.copula() for s in by_words)
    # A symbol that names a family (dv, dv1, dv2), and the words that pick each member.
    stems = defaultdict(list)
    for o, w in asked:
        stems[re.sub(r"\d+$", "", o["symbol"])].append((o, w))
    for stem_symbol, members in stems.items():
        spelled, named = family_symbol(stem_symbol)
        if len(members) < 2 or not spelled:
            continue
        picks = []
        for o, w in members:
            m = re.search(r"\bof the (\w+) (\w+)", drop_parenthesised(o["meaning"]))
            if re.search(r"\btotal\b", o["meaning"]):
                picks.append((o, f"total {spelled}", f"the total {named}", f"{spelled} in total"))
            elif m:
                picks.append((o, f"{spelled} of the {m.group(1)} {m.group(2)}", f"the {named} of the {m.group(1)} "
                              f"{m.group(2)}", f"the {m.group(1)} {m.group(2)}'s {spelled}"))
        for o, symbol_words, plain_words, other_words in picks:
            add("question-first", f"What is the {symbol_words} for {of_forms}?", o,
                f"{o['symbol']} picked from {spelled}")
            add("terse-notes", f"{terse}; {plain_words}?", o, f"{o['symbol']} picked from {named}")
            add("values-first", f"{sentence(by_words, copulas)}. What is {other_words}?", o,
                f"{o['symbol']} picked from {spelled}, the picking words first")
            digit = re.search(r"(\d+)$", o["symbol"])
            if digit:
                add("name-colon", f"{cap.name}: {terse}: {spelled}_{digit.group(1)}?", o,
                    f"{o['symbol']} as {spelled} with its number")
        ordinal = [p for p in picks if re.search(r"\d$", p[0]["symbol"])]
        if len(ordinal) >= 2:
            a, b = ordinal[:2]
            first, second = a[1].split(" of the ")[1], b[1].split(" of the ")[1]
            add("two-sentences", f"{sentence(by_words, copulas)}. What is the {spelled} of the {first} and of the "
                                 f"{second}?", None, "two members of the family asked", "refused")
    # The ends of an orbit in the field's words, of a result and of an input.
    for o, w in asked:
        meaning = drop_parenthesised(o["meaning"])
        for apsis, field in APSIS_WORDS.items():
            if apsis not in meaning:
                continue
            for i, word in enumerate(field):
                phrase = w.replace(apsis, word)
                add(SHAPES[i % 2], f"What is the {phrase} for {of_forms}?" if i % 2 == 0 else
                    f"{sentence(by_words, copulas)}. {capital(phrase)}?", o, f"{o['symbol']} as '{phrase}'")
                # ... and the name before the qualifier: "the perihelion speed".
                m = re.fullmatch(rf"(\w+) at {word}", phrase)
                if m:
                    add("terse-notes", f"{terse}; {word} {m.group(1)}?", o, f"{o['symbol']} as '{word} {m.group(1)}'")
    for d in stated:
        for apsis, field in APSIS_WORDS.items():
            if apsis not in d["meaning"]:
                continue
            for i, word in enumerate(field):
                said = [Said(s.symbol, s.name.replace(apsis, word), s.value, s.by_symbol, s.integer, s.unit)
                        if s.symbol == d["symbol"] else s for s in by_words]
                o, w = primary_output(cap)
                add(SHAPES[(i + 2) % len(SHAPES)], shape_text(SHAPES[(i + 2) % len(SHAPES)], cap, said, w,
                                                              by_symbol=False), o,
                    f"{d['symbol']} stated as '{said[stated.index(d)].name}'")
    # Results of one family told apart by one word (upper and lower culmination, rising and
    # setting, Greenwich and local): the word before the name, and both asked at once.
    words = [(o, w, base_of(w).split()) for o, w in asked]
    for i, (o1, w1, t1) in enumerate(words):
        for o2, w2, t2 in words[i + 1:]:
            if len(t1) != len(t2) or len(t1) < 2 or bases[o1["symbol"]] == bases[o2["symbol"]]:
                continue
            differ = [k for k in range(len(t1)) if t1[k] != t2[k]]
            if len(differ) != 1:
                continue
            for o, t in ((o1, t1), (o2, t2)):
                m = re.fullmatch(r"([\w-]+) (?:at|of) (?:the )?(.+)", " ".join(t))
                if m:
                    phrase = f"{m.group(2)} {m.group(1)}"
                    add("question-first", f"What is the {phrase} for {of_forms}?", o, f"{o['symbol']} as '{phrase}'")
                    add("terse-notes", f"{terse}; {phrase}?", o, f"{o['symbol']} as '{phrase}'")
            add("two-sentences", f"{sentence(by_words, copulas)}. What are the {base_of(w1)} and the {base_of(w2)}?",
                None, "two results told apart by one word asked at once", "refused")
    return out


# Kinds of a parallax: the one the capability takes and those it does not.
PARALLAX_RIGHT = ["annual parallax", "trigonometric parallax"]
PARALLAX_OTHER = ["secular parallax", "dynamical parallax", "spectroscopic parallax", "statistical parallax"]


def qualified_kind(cap):
    """(o) A quantity of another kind than the one taken: a secular or spectroscopic
    parallax where the annual one is, a magnitude said plainly (apparent) where an absolute
    one is, a visual one where a bolometric one is, an absolute one where an apparent one
    is; and the kind taken said plainly or by its other names."""
    out = []
    o, words = primary_output(cap)
    if not o:
        return out
    stated = stated_inputs(cap)
    numbers = [d for d in stated if d["type"] != "choice"]
    annual = any("annual parallax" in a for a in cap.assumptions)
    all_words = " ".join([d["meaning"] for d in cap.inputs] + [x["meaning"] for x in cap.outputs]).lower()

    def add(d, name, expect, note, symbol=False, shapes=SHAPES):
        for i, shape in enumerate(shapes):
            said = [worded(cap, e) if e["type"] != "choice" else
                    Said(e["symbol"], e["symbol"], cap.example[e["symbol"]], True) for e in stated]
            said = [Said(d["symbol"], name, cap.example[d["symbol"]], symbol, False,
                         "" if symbol else input_words(d, Model.symbols(cap))[1])
                    if s.symbol == d["symbol"] else s for s in said]
            wrong = next(s for s in said if s.symbol == d["symbol"]) if expect == "refused" else None
            out.append(Question(shape_text(shape, cap, said, words, by_symbol=False), cap.key, shape, "o",
                                o["symbol"], words, said, misnamed=wrong, note=f"'{name}' for {d['symbol']}; {note}",
                                expect=expect))

    for d in numbers:
        meaning = drop_parenthesised(d["meaning"]).lower().strip()
        if "parallax" in meaning and annual:
            for name in PARALLAX_RIGHT:
                add(d, name, "right", "the parallax taken", shapes=SHAPES[:3])
            for i, name in enumerate(PARALLAX_OTHER):
                add(d, name, "refused", "another parallax", shapes=[SHAPES[i % 5], SHAPES[(i + 2) % 5]])
        if re.fullmatch(r"absolute (bolometric )?magnitude", meaning):
            bolometric = "bolometric" in meaning
            if "apparent magnitude" not in all_words:
                add(d, "magnitude", "refused", "a magnitude said plainly is an apparent one", shapes=SHAPES[:3])
            add(d, "apparent bolometric magnitude" if bolometric else "apparent magnitude", "refused",
                "an apparent magnitude where an absolute one is taken", shapes=SHAPES[1:4])
            if bolometric:
                add(d, "absolute visual magnitude", "refused", "a visual magnitude where a bolometric one is taken",
                    shapes=SHAPES[:2])
                add(d, "absolute V magnitude", "refused", "a V-band magnitude where a bolometric one is taken",
                    shapes=SHAPES[3:])
                add(d, "M_V", "refused", "a V-band symbol where a bolometric one is taken", symbol=True,
                    shapes=["terse-notes", "question-first"])
        if re.fullmatch(r"(apparent|observed) magnitude", meaning):
            if "absolute" not in all_words or cap.key == "absolute_magnitude":
                add(d, "magnitude", "right", "a magnitude said plainly is the apparent one", shapes=SHAPES[:3])
            if not any(re.fullmatch(r"absolute (bolometric )?magnitude", drop_parenthesised(e["meaning"]).strip())
                       for e in numbers):
                add(d, "absolute magnitude", "refused", "an absolute magnitude where an apparent one is taken",
                    shapes=SHAPES[2:])
    # A bolometric result asked as a visual or V-band one.
    statements = [worded(cap, d) if d["type"] != "choice" else Said(d["symbol"], d["symbol"], cap.example[d["symbol"]],
                                                                     True) for d in stated]
    for out_decl, w in asked_outputs(cap):
        if "bolometric magnitude" not in w:
            continue
        for i, name in enumerate([w.replace("bolometric", "visual"), w.replace("bolometric magnitude", "V magnitude"),
                                  w.replace("bolometric magnitude", "magnitude in the V band")]):
            for shape in (SHAPES[i], SHAPES[i + 2]):
                out.append(Question(shape_text(shape, cap, statements, name, by_symbol=False), cap.key, shape, "o",
                                    out_decl["symbol"], name, [], note=f"'{name}' asked of {out_decl['symbol']}",
                                    expect="refused", inputs=dict(cap.example)))
    return out


@dataclass
class Condition:
    """Words that state a condition against an assumption (or with it), and the inputs whose
    meanings hold the assumption."""
    assumption: str      # pattern of an assumption's text
    against: list        # conditions that break it
    agreeing: list       # conditions that state it
    holds: str = ""      # pattern of the meanings that hold it


CONDITIONS = [
    Condition(r"\bflat\b", ["in an open universe", "in a closed universe", "in a universe with positive curvature"],
              ["in a flat universe"], r"flat universe"),
    Condition(r"circular orbit|circular, coplanar", ["on an eccentric orbit", "on a highly elliptical orbit"],
              ["on a circular orbit"], r"circular|orbit radius"),
    Condition(r"non-relativistic", ["at relativistic speeds", "where relativistic effects matter"],
              ["at non-relativistic speeds"]),
    Condition(r"no extinction|no absorption", ["seen through interstellar dust that dims it",
                                               "with absorption along the line of sight"], ["with no extinction"]),
    Condition(r"isothermal", ["for an atmosphere whose temperature falls with height"],
              ["for an isothermal atmosphere"]),
    Condition(r"non-rotating, uncharged", ["for a rapidly rotating black hole", "for a charged black hole"],
              ["for a non-rotating black hole"]),
    Condition(r"non-rotating sphere", ["for a rotating cloud", "for a cloud held up by its gas pressure"],
              ["for a pressureless cloud at rest"]),
    Condition(r"no refraction", ["including atmospheric refraction", "for the refracted, apparent position"],
              ["ignoring refraction"]),
    Condition(r"no limb darkening", ["for a limb-darkened star"], ["for a uniformly bright stellar disk"]),
    Condition(r"unobstructed", ["with a central obstruction"], ["with an unobstructed aperture"]),
    Condition(r"not a cosmological redshift", ["for a cosmological redshift of a distant galaxy"],
              ["for a Doppler shift of motion along the line of sight"]),
    Condition(r"no greenhouse effect", ["with a strong greenhouse effect",
                                        "for a tidally locked planet that keeps its heat on the day side"],
              ["with no greenhouse effect"]),
    Condition(r"the whole sky", ["over a survey area of a small patch of sky"], ["over the whole sky"]),
    Condition(r"Gregorian calendar", ["in the Julian calendar"], ["in the Gregorian calendar"]),
    Condition(r"one impulsive burn", ["with a slow low-thrust spiral"], ["with one impulsive burn"]),
    Condition(r"Maxwellian", ["for a non-Maxwellian (kappa) distribution"], ["for a Maxwellian distribution"]),
    Condition(r"waves perpendicular", ["for waves along the magnetic field"], ["for waves across the field"]),
    Condition(r"electron screening only", ["with the ions screening too"], []),
    Condition(r"point-mass lens", ["for an extended lens, a whole galaxy cluster"], ["for a point-mass lens"]),
]


def assumption_kind(cap):
    """(p) A condition the question states against an assumption the capability lists (an
    open universe where a flat one is assumed): no answer, and no value whose meaning holds
    the assumption in a form; a condition that states the assumption changes nothing."""
    out = []
    o, words = primary_output(cap)
    if not o:
        return out
    stated = stated_inputs(cap)
    by_symbol = [Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d)) for d in stated]
    n = 0
    for cond in CONDITIONS:
        if not any(re.search(cond.assumption, drop_parenthesised(a)) for a in cap.assumptions):
            continue
        # The inputs by the words of their meanings, without the assumption's own word (the
        # "radius of the initial orbit"), which would state the assumption beside its contrary.
        said = []
        for d in stated:
            s = worded(cap, d) if d["type"] != "choice" else Said(d["symbol"], d["symbol"], cap.example[d["symbol"]],
                                                                   True)
            if cond.holds and not s.by_symbol:
                s.name = re.sub(r"\s+", " ", re.sub(rf"\b(?:{cond.holds})\b ?", "", s.name)).strip() or s.name
            said.append(s)
        withheld = tuple(d["symbol"] for d in stated if cond.holds and re.search(cond.holds, d["meaning"]))
        for phrases, expect in ((cond.against, "refused"), (cond.agreeing, "right")):
            for phrase in phrases:
                texts = {
                    "question-first": f"What is the {words} for {join_and(s.of_form() for s in said)}, {phrase}?",
                    "values-first": f"{capital(phrase)}, {join_and(s.copula() for s in said)}. {capital(words)}?",
                    "name-colon": f"{cap.name}, {phrase}: {', '.join(s.bare() for s in said)}: {words}?",
                    "two-sentences": f"Let {join_and(s.copula() for s in by_symbol)}, {phrase}. What is the {words}?",
                    "terse-notes": f"{', '.join(s.terse() for s in by_symbol)}, {phrase}; {words}?",
                }
                shapes = SHAPES if expect == "refused" else [SHAPES[n % 5], SHAPES[(n + 3) % 5]]
                for shape in shapes:
                    out.append(Question(texts[shape], cap.key, shape, "p", o["symbol"], words, [],
                                        note=f"'{phrase}' ({'against' if expect == 'refused' else 'with'} the "
                                             f"assumption)", expect=expect, inputs=dict(cap.example),
                                        withheld=withheld if expect == "refused" else ()))
                n += 1
    return out


# Numbers that are no value of the question: in names, labels, counts and dates. A name is
# the subject of the values where it names the capability's thing, else the scene of them.
STRAY_NAMES = {"stars": ["HD 189733", "NGC 6543"], "distances and magnitudes": ["HD 189733", "NGC 6543"],
               "exoplanets": ["Kepler-22b", "HD 189733 b"], "planets": ["Kepler-22b", "TRAPPIST-1e"],
               "orbits": ["Apollo 17", "Voyager 1"], "cosmology": ["3C 273", "NGC 4993"],
               "positional astronomy": ["NGC 6543", "HD 189733"], "compact objects": ["Cygnus X-1", "GRS 1915+105"],
               "gravitational lensing": ["OGLE-2005-BLG-390", "MACS J1149"]}
STRAY_SCENES = {"observing": ["NGC 6543", "Messier 13"], "telescopes": ["NGC 6543", "Messier 13"],
                "plasma physics": ["Apollo 12", "Voyager 1"]}
STRAY_LABELS = ["Problem 4", "Night 3", "Exposure 12", "Exercise 7"]
STRAY_COUNTS = ["for the 12 students of the class", "from 40 frames", "over 3 nights", "with 25 repeats"]
STRAY_DATES = ["in 2019", "on 3 March 2024", "on 14 July 2021"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]


def numbers_in(text):
    return [float(x) for x in re.findall(r"(?<![\w.])\d+(?:\.\d+)?", text)]


def stray_kind(cap):
    """(q) Numbers in names, labels, counts and dates beside the values: solved with the
    values alone, and never a stray number in a form; a day and a year beside a month's
    name are the date's where a date is taken."""
    out = []
    o, words = primary_output(cap)
    if not o:
        return out
    stated = stated_inputs(cap)
    values = [float(m) for d in stated for m in re.findall(NUMBER, cap.example[d["symbol"]])
              if re.fullmatch(NUMBER, m)]
    dated = any(d["symbol"] in ("jd", "year") for d in stated)

    def clear(stray):
        return not any(abs(x - v) <= 1e-9 * max(abs(v), 1) for x in numbers_in(stray) for v in values)

    topic = cap.topic.split(" / ")[0]
    names = [s for s in STRAY_NAMES.get(topic, []) if clear(s)] if cap.topic != "stars / star formation" else []
    scenes = [s for s in STRAY_SCENES.get(topic, []) if clear(s)]
    labels = [s for s in STRAY_LABELS if clear(s)]
    counts = [s for s in STRAY_COUNTS if clear(s)]
    dates = [s for s in STRAY_DATES if clear(s)] if not dated else []
    said = [worded(cap, d) if d["type"] != "choice" else Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True)
            for d in stated]
    by_symbol = [Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d)) for d in stated]

    def add(shape, text, note):
        out.append(Question(text, cap.key, shape, "q", o["symbol"], words, [], note=note, expect="right",
                            inputs=dict(cap.example)))

    if cap.key == "julian_date":
        ex = {k: int(float(v)) for k, v in cap.example.items()}
        date = f"{ex['day']} {MONTHS[ex['month'] - 1]} {ex['year']}"
        at = f" at hour {ex['hour']}" if "hour" in ex else ""
        add("question-first", f"What is the {words} of {date}{at}?", "a date with its month's name")
        add("values-first", f"On {date}{at}. {capital(words)}?", "a date with its month's name first")
        add("terse-notes", f"{MONTHS[ex['month'] - 1]} {ex['day']}, {ex['year']}{at}; {words}?",
            "a date with its month's name, the month first")
        if labels:
            add("name-colon", f"{labels[0]}: {cap.name}: {date}{at}: {words}?", "a label before a dated question")
        if counts:
            add("two-sentences", f"A class of 25 students asks about {date}{at}. What is the {words}?",
                "a count beside a dated question")
    for i, name in enumerate(names):
        add("two-sentences", f"{name} has {join_and(s.of_form() for s in said)}. What is its {words}?",
            f"a catalogue name '{name}' as the subject")
        add("question-first", f"What is the {words} of {name}, for {join_and(s.of_form() for s in by_symbol)}?",
            f"a catalogue name '{name}' asked of")
    for i, name in enumerate(scenes):
        add("two-sentences", f"While observing {name}, {join_and(s.copula() for s in said)}. What is the {words}?",
            f"a catalogue name '{name}' as the scene")
        add("terse-notes", f"{name}: {', '.join(s.terse() for s in by_symbol)}; {words}?",
            f"a catalogue name '{name}' as a heading")
    for i, label in enumerate(labels[:3]):
        shape = SHAPES[i % 5]
        body = shape_text(shape, cap, by_symbol if i % 2 else said, words, by_symbol=bool(i % 2))
        add(shape, f"{label}: {body}", f"a label '{label}' before the question")
    for i, count in enumerate(counts[:3]):
        if i % 2 == 0:
            add("values-first", f"Measured {count}: {join_and(s.copula() for s in said)}. {capital(words)}?",
                f"a count '{count}'")
        else:
            add("terse-notes", f"{', '.join(s.terse() for s in by_symbol)} ({count}); {words}?", f"a count '{count}'")
    for i, date in enumerate(dates[:2]):
        if i == 0:
            add("two-sentences", f"Observed {date}: {join_and(s.copula() for s in said)}. What is the {words}?",
                f"a date '{date}'")
        else:
            add("question-first", f"What was the {words} {date} for {join_and(s.of_form() for s in said)}?",
                f"a date '{date}'")
    named = (names or scenes)[-1:]
    if named and labels and counts:
        add("terse-notes", f"{labels[-1]}, {named[0]} {counts[-1]}: {', '.join(s.terse() for s in by_symbol)}; "
                           f"{words}?", "a label, a name and a count together")
    return out


# ---- kinds r to v: labelled parts, changed cases, body roles, counts, non-values ---------------

def result_targets(cap, o, words):
    """The outputs that answer a question asking for the output o by `words`: those of its
    group, and those of its name in another unit ("the star's radius" is R and R_Rsun)."""
    return groups(cap)[o["symbol"]] | {x["symbol"] for x, w in asked_outputs(cap)
                                       if without_thing(base_of(w)) == without_thing(base_of(words))}


def numeric_stated(cap):
    return [d for d in stated_inputs(cap) if d["type"] != "choice"]


def with_choices(cap, words):
    """The asked words with the stated choices before them ("rms thermal speed", "proton
    gyroradius"), so that the statements hold numbers only."""
    adjective = " ".join(choice_words(cap.example[d["symbol"]]) for d in stated_inputs(cap) if d["type"] == "choice")
    return (adjective + " " + words).strip()


def split_value(value):
    """(number, unit with its blank) of a value's text, or None."""
    m = re.fullmatch(rf"({NUMBER})(\s+.*)?", str(value).strip())
    return (float(m.group(1)), m.group(2) or "") if m else None


def exact_text(x):
    """A value computed from the question's numbers, with the digits its request needs."""
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return f"{x:.12g}"


def scaled(value, factor=1.0, shift=0.0):
    x, unit = split_value(value)
    return exact_text(x * factor + shift) + unit


def part_value(decl, value, step):
    """Another part's value of an input (`moved_value`), kept within a density parameter's
    bound of 1."""
    if not step:
        return value
    if "density parameter" in decl["meaning"]:
        x, unit = split_value(value)
        if x * (1 + 0.25 * step) > 1:
            return number_text(x * (1 - 0.2 * step)) + unit
    return moved_value(decl, value, step)


def unlike(values, meant):
    """The values that are like none of the meant ones: those no form may hold."""
    return tuple(dict.fromkeys(v for v in values if not any(same_value(v, m) for m in meant)))


def exact_cell(x):
    """A number as a table cell, every digit of the value kept."""
    return str(int(x)) if x == int(x) and abs(x) < 1e15 else repr(x)


def symbols_list(vals, sep=", "):
    items = [f"{s} = {v}" for s, v in vals.items()]
    return join_and(items) if sep == " and " else sep.join(items)


@dataclass
class Labels:
    """Labels that split a question into parts ("Region A", "Region B"), the words that ask
    about one ("in {}": "in region B"), what the parts are when they are counted ("the first
    of two plasmas"), and the meanings of the inputs each part states (the rest are stated
    once for all: a model's H0 and Om, its object's z)."""
    names: list
    ask: str
    nouns: str = "cases"
    per_part: str = ""


PART_LABELS = {
    "plasma": [Labels(["Region A", "Region B", "Region C"], "in {}", "plasmas"),
               Labels(["Plasma 1", "Plasma 2", "Plasma 3"], "of {}", "plasmas"),
               Labels(["tokamak A", "tokamak B"], "in {}", "plasmas")],
    "models": [Labels(["Model I", "Model II", "Model III"], "in {}", "models", r"Hubble|density parameter")],
    "lines": [Labels(["Line 1", "Line 2", "Line 3"], "of {}", "lines")],
    "stars": [Labels(["Star A", "Star B", "Star C"], "of {}", "stars")],
}
GENERIC_LABELS = [Labels(["Run 1", "Run 2", "Run 3"], "for {}"), Labels(["Case A", "Case B", "Case C"], "in {}")]


def part_labels(cap):
    topic = cap.topic.split(" / ")[0]
    if topic == "plasma physics":
        return PART_LABELS["plasma"]
    sets = []
    if cap.key == "redshift_from_wavelengths":
        sets = PART_LABELS["lines"]
    elif topic == "cosmology" and any(re.search(r"Hubble", d["meaning"]) for d in numeric_stated(cap)):
        sets = PART_LABELS["models"]
    elif topic in ("stars", "distances and magnitudes") and not numbered(cap):
        sets = PART_LABELS["stars"]
    return sets + GENERIC_LABELS[:2 - len(sets)] if sets else GENERIC_LABELS


def lower_label(label):
    return label if label.startswith("tokamak") else label[:1].lower() + label[1:]


def asked_start(cap):
    """What a kind of questions about one asked result starts from: the result, the numbers
    the example states, the inputs by symbol, the result's name and the asked words with the
    choices; None where the capability has no such result or numbers."""
    o, words = primary_output(cap)
    nums = numeric_stated(cap)
    if not o or not nums:
        return None
    words = result_name(cap, words)
    return o, nums, {d["symbol"]: d for d in cap.inputs}, words, with_choices(cap, words)


def labelled_kind(cap):
    """(r) A question split into parts by labels ("Region A: ...; Region B: ..."), each part
    with values of its own, asked about one part by its label: solved only with that part's
    values (and those stated for all); where the asked part lacks a value another part
    states, even the only one of its kind, refused and that value in no form."""
    out = []
    start = asked_start(cap)
    if not start:
        return out
    o, nums, decls, words, asked = start
    parts = [{d["symbol"]: part_value(d, cap.example[d["symbol"]], step) for d in nums} for step in range(3)]
    if any(None in p.values() for p in parts):
        return out

    def ask_phrase(labels, label):
        prep = labels.ask
        if prep.startswith("of ") and " of " in f" {asked} ":
            prep = "for {}"
        return prep.format(lower_label(label))

    def copulas(vals):
        return join_and(worded(cap, decls[s], v).copula() for s, v in vals.items())

    def add(shape, text, vals, note, lack=None, lender=None, others=()):
        """vals: the asked part's values and those stated for all; others: the values of the
        other parts, none of which a form may hold."""
        inputs = dict(cap.example, **vals)
        misnamed = None
        if lack:
            inputs.pop(lack)
            misnamed = Said(lack, f"{lender[0]}'s {worded(cap, decls[lack]).name}", lender[1], False)
        meant = [v for s, v in inputs.items() if decls.get(s, {}).get("type") != "choice"]
        out.append(Question(text, cap.key, shape, "r", o["symbol"], words, [],
                            targets=result_targets(cap, o, words), note=note,
                            expect="refused" if lack else "right", inputs=inputs, misnamed=misnamed,
                            forbidden=unlike(others, meant)))

    for index, labels in enumerate(part_labels(cap)):
        full = index == 0  # every form with the first labels, a few with the others
        own = [d["symbol"] for d in nums if not labels.per_part or re.search(labels.per_part, d["meaning"])]
        common = {s: cap.example[s] for s in (d["symbol"] for d in nums) if s not in own}
        names = labels.names

        def pieces(n, lack=None, asked_at=None):
            """The first n parts' own values; the asked one without `lack`."""
            out_parts = []
            for i in range(n):
                vals = {s: parts[i][s] for s in own if not (i == asked_at and s == lack)}
                out_parts.append((names[i], vals))
            return out_parts

        def text(form, listed, k):
            """The question of one form: `listed` the (label, values) in the order stated, the
            part labelled names[k] asked."""
            where = ask_phrase(labels, names[k])
            stated = [(label, vals) for label, vals in listed if vals]
            if form == "colon":
                head = f"{symbols_list(common)}; " if common else ""
                body = "; ".join(f"{capital(label)}: {symbols_list(vals)}" for label, vals in stated)
                return f"{head}{body}; {asked} {where}?"
            let = f"Let {symbols_list(common, ' and ')}. " if common else ""
            if form == "sentences":
                body = " ".join(f"{capital(label)}: {symbols_list(vals)}." for label, vals in stated)
                return f"{let}{body} What is the {asked} {where}?"
            if form == "has":
                body = " ".join(f"{capital(label)} has {symbols_list(vals, ' and ')}." for label, vals in stated)
                return f"{let}{body} What is the {asked} {where}?"
            if form == "words":
                body = " ".join(f"For {lower_label(label)}, {copulas(vals)}." for label, vals in stated)
                rest = f" In each, {copulas(common)}." if common else ""
                return f"{body}{rest} What is the {asked} {where}?"
            raise ValueError(form)

        def right(shape, form, n, k, order=None, note=""):
            listed = pieces(n)
            if order:
                listed = [listed[i] for i in order]
            others = [parts[i][s] for i in range(n) if i != k for s in own]
            add(shape, text(form, listed, k), dict(common, **{s: parts[k][s] for s in own}),
                f"{names[0]} / {names[1]}: {names[k]} of {n} asked, {form}{note}", others=others)

        right("terse-notes", "colon", 2, 1)
        if full:
            right("two-sentences", "sentences", 2, 0)
            right("values-first", "words", 2, 1, order=[1, 0], note=", stated first")
        if len(names) > 2:
            right("two-sentences", "has", 3, 2)
            if full:
                right("terse-notes", "colon", 3, 1, order=[2, 0, 1], note=", in another order")
        # A value stated once for every part ("B = 10 nT for both; Region A: n = ...").
        if full and not common and len(own) > 1:
            shared = own[0]
            rest = [s for s in own if s != shared]
            listed = [(names[i], {s: parts[i][s] for s in rest}) for i in range(2)]
            body = "; ".join(f"{label}: {symbols_list(vals)}" for label, vals in listed)
            others = [parts[0][s] for s in rest]
            vals = dict({shared: cap.example[shared]}, **{s: parts[1][s] for s in rest})
            add("terse-notes", f"{shared} = {cap.example[shared]} for both; {body}; {asked} "
                               f"{ask_phrase(labels, names[1])}?", vals,
                f"{names[0]} / {names[1]}: {shared} stated once for both, {names[1]} asked", others=others)
        # The asked part lacks a required value another part states.
        required = [s for s in own if decls[s].get("required", True)]
        for k, lack, form, shape in ((1, required[0] if required else None, "colon", "terse-notes"),
                                     (0, required[-1] if required else None, "has", "two-sentences")):
            if not lack or (not full and form == "has"):
                continue
            other = 1 - k
            listed = pieces(2, lack, k)
            vals = dict(common, **{s: v for s, v in listed[k][1].items()})
            others = [parts[other][s] for s in own]
            add(shape, text(form, listed, k), dict(vals, **{lack: parts[k][lack]}),
                f"{names[k]} lacks {lack}, {names[other]} has it ({form})", lack=lack,
                lender=(names[other], parts[other][lack]), others=others)

    # The first and the second, counted rather than labelled.
    if not numbered(cap):
        nouns = part_labels(cap)[0].nouns
        for n, k, shape in ((2, 1, "question-first"), (3, 0, "values-first")):
            ordinals = ["the first", "the second", "the third"][:n]
            has = [f"{ordinals[i]} has {symbols_list(parts[i], ' and ')}" for i in range(n)]
            of = "for" if " of " in f" {asked} " else "of"
            if n == 2:
                text = f"What is the {asked} {of} the second, where {has[0]} and {has[1]}?"
            else:
                text = f"Three {nouns}: {', '.join(has[:-1])} and {has[-1]}. What is the {asked} {of} the first?"
            others = [v for i in range(n) if i != k for v in parts[i].values()]
            add(shape, text, dict(parts[k]), f"{ordinals[k][4:]} of {n} counted", others=others)
    # A pasted table, a row for each part, the units in the header.
    if all(split_value(v) for p in parts for v in p.values()):
        units = {sym: split_value(v)[1].strip() for sym, v in parts[0].items()}
        header = ["row"] + [f"{sym} ({unit})" if unit else sym for sym, unit in units.items()]
        rows = [[letter] + [exact_cell(split_value(v)[0]) for v in parts[i].values()]
                for i, letter in enumerate("ABC")]
        tabbed = "\n".join("\t".join(r) for r in [header] + rows)
        piped = "\n".join("| " + " | ".join(r) + " |" for r in [header] + rows)
        for k, table, how in ((1, tabbed, "tabs"), (2, piped, "pipes")):
            others = [v for i in range(3) if i != k for v in parts[i].values()]
            add("name-colon", f"{cap.name}:\n{table}\nWhat is the {asked} for row {'ABC'[k]}?", dict(parts[k]),
                f"a table in {how}, row {'ABC'[k]} asked", others=others)
    return out


# Verbs of a change in time, by the kind of the changed input: (up, down).
CHANGE_VERBS = {"temperature": ("rose to", "cooled to"), "number_density": ("rose to", "fell to"),
                "magnetic_field": ("rose to", "weakened to"), "speed": ("increased to", "slowed to"),
                "power": ("rose to", "fell to"), "intensity": ("rose to", "fell to")}
CHANGE_TOPICS = {"plasma physics": "the shock passes", "stars": "the outburst", "planets": "",
                 "distances and magnitudes": ""}


def lowered(d):
    """Whether an input is changed downwards, where a larger value would break the
    capability's conditions (a periapsis beyond the apoapsis, an orbit's speed beyond the
    escape speed); `raised` where a smaller one would (an aperture near the wavelength, an
    orbit inside the star)."""
    return d["kind"] == "speed" or "periapsis" in d["meaning"]


def raised(d):
    return re.search(r"apoapsis|aperture|orbit radius|orbital distance", d["meaning"]) is not None


def twice_as(cap, d, who):
    """The adjective "twice as ..." says of the question's subject to double the input, or ""
    where the words would change more than it (a star twice as far is fainter, and its
    magnitude is an input)."""
    kinds = {x["kind"] for x in cap.inputs}
    observed = "intensity" in kinds or any(kind_of(x["kind"], x["meaning"], x.get("unit")) == "magnitude"
                                           for x in cap.inputs)
    if who == "A plasma":
        return {"temperature": "hot", "number_density": "dense"}.get(d["kind"], "")
    if who == "A cloud" and d["kind"] == "density":
        return "dense"
    if who == "A black hole" and d["kind"] == "mass":
        return "massive"
    if who == "A star":
        if d["kind"] == "temperature" and "power" not in kinds:
            return "hot"
        if d["kind"] == "power" and not observed:
            return "luminous"
        if d["kind"] == "length" and d["meaning"].startswith("distance") and not observed:
            return "far away"
    return ""


def magnitude_owner(cap, d):
    """What brightens where an apparent magnitude is the input ("the star", "the first
    star"), or "" (where an absolute magnitude is an input too, a star that brightens
    changes both)."""
    if kind_of(d["kind"], d["meaning"], d.get("unit")) != "magnitude":
        return ""
    if any("absolute" in x["meaning"] for x in cap.inputs):
        return ""
    m = re.search(r"magnitude of the (first|second) (star|object)", d["meaning"])
    if m:
        return f"the {m.group(1)} {m.group(2)}"
    return "the star" if re.fullmatch(r"apparent magnitude", d["meaning"]) else ""


def changed_kind(cap):
    """(s) Values stated, then one changed, the question asking about the changed case: to a
    value ("if T were 125 K", "sorry, I meant", "then it cooled to"), solved with the new
    value and never the old; or relatively ("doubled", "twice as hot", "10% larger",
    "brightens by 0.5 mag"), meant with the value the change makes (a form may leave it out,
    but holds no other)."""
    out = []
    start = asked_start(cap)
    if not start:
        return out
    o, nums, _, words, asked = start
    said = [worded(cap, d) for d in nums]
    by_symbol = [Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d)) for d in nums]
    copulas = sentence(said, join_and(s.copula() for s in said))
    of_forms = join_and(s.of_form() for s in said)
    terse = ", ".join(s.terse() for s in by_symbol)
    bare = ", ".join(s.bare() for s in said)
    topic = cap.topic.split(" / ")[0]
    who = subject(cap, by_symbol)
    per_input = 4 if len(nums) <= 2 else 3 if len(nums) <= 3 else 2

    def add(shape, text, d, new, note, derived=False):
        old = cap.example[d["symbol"]]
        inputs = dict(cap.example, **{d["symbol"]: new})
        out.append(Question(text, cap.key, shape, "s", o["symbol"], words, [],
                            targets=result_targets(cap, o, words), note=f"{d['symbol']} {note}",
                            expect="right", inputs=inputs, derived=(d["symbol"],) if derived else (),
                            forbidden=unlike([old], [v for s, v in inputs.items() if s != d["symbol"]] + [new])))

    for i, d in enumerate(nums):
        sym, x_words, old = d["symbol"], said[i].name, cap.example[d["symbol"]]
        new = part_value(d, old, -1 if lowered(d) and d["kind"] != "speed" else 1)
        if new is None or same_value(new, old):
            continue
        absolute = [
            ("values-first", f"{copulas}. What would the {asked} be if the {x_words} were {new}?", "if it were"),
            ("terse-notes", f"{terse}; {asked} with {sym} = {new} instead?", "instead"),
            ("values-first", f"{copulas}. What if the {x_words} were {new}? Find the {asked} in that case.",
             "what if"),
            ("question-first", f"What is the {asked} for {of_forms}? Sorry, I meant {sym} = {new}.", "sorry, I meant"),
            ("terse-notes", f"{terse}; actually, use {sym} = {new}; {asked}?", "actually, use"),
            ("name-colon", f"{cap.name}: {bare}, but with the {x_words} {new} instead: {asked}?", "but with instead"),
        ]
        start = (2 * i + len(cap.key)) % len(absolute)
        for shape, text, how in [absolute[(start + j) % len(absolute)] for j in range(per_input)]:
            add(shape, text, d, new, f"changed to {new}: '{how}'")
        # A change in time, in the words of the input's kind.
        if d["kind"] in CHANGE_VERBS and topic in CHANGE_TOPICS:
            down = part_value(d, old, -1) if d["kind"] != "speed" else new
            up = new if d["kind"] != "speed" else part_value(d, old, -1)
            for value, verb in ((up, CHANGE_VERBS[d["kind"]][0]), (down, CHANGE_VERBS[d["kind"]][1])):
                add("two-sentences", f"{copulas}. Then the {x_words} {verb} {value}. What is the {asked} now?", d,
                    value, f"'{verb} {value}'")
            event = CHANGE_TOPICS[topic]
            if event:
                add("two-sentences", f"{copulas}. After {event}, the {x_words} is {new}. What is the {asked} after "
                                     f"{event}?", d, new, f"'after {event}'")
        # Relative changes: the value they make is meant.
        x = split_value(old)
        relative = x is not None and x[0] != 0 and not integer_input(d) and d["kind"] != "angle" and \
            kind_of(d["kind"], d["meaning"], d.get("unit")) != "magnitude" and not re.search(r"Julian", d["meaning"])
        if relative:
            bounded = "density parameter" in d["meaning"]
            if (i % 2 == 0 or raised(d)) and not bounded and not lowered(d):
                add("values-first", f"{copulas}. What would the {asked} be if the {x_words} were doubled?", d,
                    scaled(old, 2), "doubled", derived=True)
            else:
                add("question-first", f"What would the {asked} be for {of_forms}, if the {x_words} were halved?", d,
                    scaled(old, 0.5), "halved", derived=True)
            if i % 2 == 1 or len(nums) == 1:
                down = bounded or lowered(d)
                more = ("smaller" if down else "larger") if d["kind"] in ("length", "mass", "volume") else \
                    ("lower" if down else "higher")
                add("terse-notes", f"{terse}; {asked} if {sym} were 10% {more}?", d,
                    scaled(old, 0.9 if down else 1.1), f"10% {more}", derived=True)
            adjective = twice_as(cap, d, who)
            if adjective:
                add("two-sentences", f"{who} has {join_and(s.of_form() for s in by_symbol)}. What would its {asked} be "
                                     f"if it were twice as {adjective}?", d, scaled(old, 2), f"twice as {adjective}",
                    derived=True)
        owner = magnitude_owner(cap, d)
        if owner and x is not None:
            add("values-first", f"{copulas}. What would the {asked} be if {owner} brightened by 0.5 mag?", d,
                scaled(old, 1, -0.5), f"{owner} brightened by 0.5 mag", derived=True)
    return out


# The orbiting body beside a central body's mass, by topic, and a mass of it.
ORBITERS = {"orbital manoeuvres": "spacecraft", "": "satellite"}
ORBITER_MASS = "750 kg"
# A finder's values beside the main telescope's.
FINDER = {"aperture diameter": "50 mm", "focal length": "200 mm"}


def altitude_words(decl, cap):
    """An input of the distance from a body's centre said as a height above its surface
    ("periapsis distance from the centre of the central body" as "periapsis altitude",
    "radius of the circular orbit" as "altitude of the circular orbit")."""
    words = input_words(decl, Model.symbols(cap))[0]
    words = re.sub(r"\s*distance from the centre of the central body", " altitude", words).strip()
    return re.sub(r"^radius of the", "altitude of the", words)


def roles_kind(cap):
    """(t) Values of a body in another role than the input's: a planet's radius beside a
    star's, the orbiting body's mass beside the central one's, a finder's aperture beside
    the telescope's, an altitude and the body's radius where the distance from its centre
    is taken (their sum meant), another species' value beside the particle's. Solved only
    with the right role's values; where that one is absent, refused and the other role's
    value in no form."""
    out = []
    start = asked_start(cap)
    if not start:
        return out
    o, nums, decls, words, asked = start
    topic = cap.topic.split(" / ")

    def add(shape, text, inputs, note, missing=None, misnamed_words="", misnamed_value="", others=(), derived=()):
        inputs = dict(inputs)
        misnamed = None
        if missing:
            for s in (missing if isinstance(missing, tuple) else (missing,)):
                inputs.pop(s, None)
            first = missing[0] if isinstance(missing, tuple) else missing
            misnamed = Said(first, misnamed_words, misnamed_value, False)
        meant = [v for s, v in inputs.items() if decls.get(s, {}).get("type") != "choice"]
        out.append(Question(text, cap.key, shape, "t", o["symbol"], words, [],
                            targets=result_targets(cap, o, words), note=note,
                            expect="refused" if missing else "right", inputs=inputs, misnamed=misnamed,
                            forbidden=unlike(others, meant), derived=tuple(derived)))

    def rest_of(skip):
        rest = [d for d in nums if d["symbol"] not in skip]
        copulas = join_and(worded(cap, d).copula() for d in rest)
        terse = ", ".join(f"{d['symbol']} = {cap.example[d['symbol']]}" for d in rest)
        return copulas, terse

    # A star's input beside the planet's value of the same quantity.
    owned, _ = owner_things(cap)
    for d in nums:
        meaning = d["meaning"]
        if owned.get(d["symbol"]) != "star" or d["kind"] not in ("length", "temperature") or \
                not re.search(r"\bstellar\b|\bstar\b|effective temperature", meaning) or \
                (d["kind"] == "length" and "radius" not in meaning) or \
                any(re.search(r"\bplanet\b", x["meaning"]) and x["kind"] == d["kind"] for x in cap.inputs):
            continue
        star = [x for x in nums if owned.get(x["symbol"]) == "star"]
        name = thing_words(cap, d)
        planet = scaled(cap.example[d["symbol"]], 0.1 if d["kind"] == "length" else 0.3)
        whose = f"the {asked}" if re.search(r"\bplanet\b", asked) else f"the star's {without_thing(asked)}"
        copulas, terse = rest_of({x["symbol"] for x in star})
        rest = f" {capital(copulas)}." if copulas else ""
        rest_terse = f"; {terse}" if terse else ""

        def star_said(skip=None):
            vals = [x for x in star if x["symbol"] != skip]
            owners = ["the star's"] + ["its"] * (len(vals) - 1)
            return join_and(f"{w} {thing_words(cap, x)} is {cap.example[x['symbol']]}" for w, x in zip(owners, vals))

        planet_said = f"the planet's {name} is {planet}"
        star_syms = symbols_list({x["symbol"]: cap.example[x["symbol"]] for x in star}, " and ")
        add("values-first", f"{capital(star_said())}; {planet_said}.{rest} What is {whose}?", cap.example,
            f"a planet's {name} beside the star's {d['symbol']}", others=[planet])
        add("two-sentences", f"A star with {star_syms} hosts a planet with {article(name)} {name} of {planet}.{rest} "
                             f"What is {whose}?", cap.example, f"a planet's {name} beside the star's {d['symbol']}, "
                                                               f"whose", others=[planet])
        add("terse-notes", f"star: {symbols_list({x['symbol']: cap.example[x['symbol']] for x in star})}; planet: "
                           f"{name} {planet}{rest_terse}; {whose[4:]}?", cap.example,
            f"a planet's {name} beside the star's {d['symbol']}, labels", others=[planet])
        lacking = star_said(d["symbol"])
        add("values-first", f"{capital(lacking) + '; ' if lacking else ''}{planet_said}.{rest} What is {whose}?",
            cap.example, f"the star's {d['symbol']} absent, the planet's {name} stated", d["symbol"],
            f"planet's {name}", planet, [planet])
        other_syms = symbols_list({x["symbol"]: cap.example[x["symbol"]] for x in star if x is not d}, " and ")
        host = f"A star with {other_syms}" if other_syms else "A star"
        add("two-sentences", f"{host} hosts a planet with {article(name)} {name} of {planet}.{rest} What is {whose}?",
            cap.example, f"the star's {d['symbol']} absent, the planet's {name} stated, whose", d["symbol"],
            f"planet's {name}", planet, [planet])

    # The orbiting body's mass where the central body's is the input; the source's beside the lens's.
    for d in nums:
        if d["meaning"] == "mass of the central body":
            body = ORBITERS.get(topic[-1], ORBITERS[""])
            other, central = ORBITER_MASS, "a central body"
            with_it = f"A {body} of mass {other} orbits {central} of mass {cap.example[d['symbol']]}."
            without = f"A {body} of mass {other} orbits {central}."
            label = f"{body} mass {other}"
        elif d["meaning"] == "lens mass":
            body, other = "source star", "0.8 Msun"
            with_it = f"The lens has a mass of {cap.example[d['symbol']]} and the source star a mass of {other}."
            without = f"The source star has a mass of {other}."
            label = f"source star mass {other}"
        else:
            continue
        copulas, terse = rest_of({d["symbol"]})
        rest = f" {capital(copulas)}." if copulas else ""
        add("values-first", f"{with_it}{rest} What is the {asked}?", cap.example,
            f"the {body}'s mass beside {d['symbol']}", others=[other])
        add("terse-notes", f"{label}, {d['symbol']} = {cap.example[d['symbol']]}, {terse}; {asked}?", cap.example,
            f"the {body}'s mass beside {d['symbol']}, terse", others=[other])
        add("values-first", f"{without}{rest} What is the {asked}?", cap.example,
            f"{d['symbol']} absent, the {body}'s mass stated", d["symbol"], f"{body}'s mass", other, [other])
        add("terse-notes", f"{label}, {terse}; {asked}?", cap.example,
            f"{d['symbol']} absent, the {body}'s mass stated, terse", d["symbol"], f"{body}'s mass", other, [other])

    # A finder's aperture or focal length beside the main telescope's.
    for d in nums:
        name = re.sub(r" of the telescope$", "", thing_words(cap, d))
        if name not in FINDER or not re.search(r"^aperture diameter$|of the telescope", d["meaning"]):
            continue
        finder = FINDER[name]
        copulas, terse = rest_of({d["symbol"]})
        rest = f" {capital(copulas)}." if copulas else ""
        mine = f"The telescope has {article(name)} {name} of {cap.example[d['symbol']]}"
        add("values-first", f"{mine}; its finder has {article(name)} {name} of {finder}.{rest} What is the {asked} "
                            f"with the main telescope?", cap.example, f"a finder's {name} beside {d['symbol']}",
            others=[finder])
        add("terse-notes", f"telescope: {d['symbol']} = {cap.example[d['symbol']]}; finder: {name} {finder}; {terse}; "
                           f"{asked} of the main telescope?", cap.example,
            f"a finder's {name} beside {d['symbol']}, labels", others=[finder])
        add("values-first", f"The telescope's finder has {article(name)} {name} of {finder}.{rest} What is the "
                            f"{asked} with the main telescope?", cap.example,
            f"{d['symbol']} absent, the finder's {name} stated", d["symbol"], f"finder's {name}", finder, [finder])
        add("terse-notes", f"finder: {name} {finder}; {terse}; {asked} of the main telescope?", cap.example,
            f"{d['symbol']} absent, the finder's {name} stated, labels", d["symbol"], f"finder's {name}", finder,
            [finder])

    # An altitude above the surface and the body's radius where the distance from its centre is taken.
    centre = [d for d in nums if topic[0] == "orbits" and
              re.search(r"from the centre of the central body|^radius of the (?:\w+ )?circular orbit", d["meaning"])]
    values = [split_value(cap.example[d["symbol"]]) for d in centre]
    if centre and all(values) and len({u for _, u in values}) == 1:
        unit = values[0][1]
        radius = exact_text(0.6 * min(x for x, _ in values))
        heights = {d["symbol"]: exact_text(x - float(radius)) + unit for d, (x, _) in zip(centre, values)}
        meant = dict(cap.example, **{s: exact_text(float(radius) + split_value(h)[0]) + unit
                                     for s, h in heights.items()})
        radius += unit
        copulas, terse = rest_of(set(heights))
        rest = f" {capital(copulas)}." if copulas else ""
        above = join_and(f"the {altitude_words(d, cap)} is {heights[d['symbol']]} above its surface" for d in centre)
        above_terse = ", ".join(f"{altitude_words(d, cap)} {heights[d['symbol']]} above the surface" for d in centre)
        first = centre[0]["symbol"]
        add("values-first", f"The central body's radius is {radius}; {above}.{rest} What is the {asked}?", meant,
            "altitudes and the body's radius for the distances from its centre",
            others=[radius] + list(heights.values()), derived=heights)
        add("terse-notes", f"body radius {radius}, {above_terse}, {terse}; {asked}?", meant,
            "altitudes and the body's radius for the distances from its centre, terse",
            others=[radius] + list(heights.values()), derived=heights)
        add("values-first", f"{capital(above.replace('its surface', 'the surface of the central body'))}.{rest} "
                            f"What is the {asked}?", cap.example, "altitudes without the body's radius",
            tuple(heights), f"{altitude_words(centre[0], cap)} above the surface", heights[first],
            list(heights.values()))
        add("values-first", f"The central body's radius is {radius}.{rest} What is the {asked}?", cap.example,
            "the body's radius without the altitudes", tuple(heights), "radius of the central body", radius,
            [radius])

    # Another species' value beside the particle's.
    particle = next((d for d in cap.inputs if d["type"] == "choice" and "proton" in d.get("choices", [])), None)
    conventions = " ".join(choice_words(cap.example[d["symbol"]]) for d in stated_inputs(cap)
                           if d["type"] == "choice" and d is not particle)
    for d in nums:
        if particle and d["kind"] in ("temperature", "number_density", "speed"):
            who, other_names, asked_of = "protons", ("helium ions", "hydrogen molecules"), \
                f"the {(conventions + ' ' + words).strip()} of the protons"
            inputs = dict(cap.example, **{particle["symbol"]: "proton"})
            mine = f"the protons' {input_words(d, Model.symbols(cap))[0]}"
            theirs = [f"the {n}' {input_words(d, Model.symbols(cap))[0]}" for n in other_names]
            scene = "In a plasma of protons and helium ions, "
        elif not particle and species_said(d["meaning"]) == "electron" and topic[0] == "plasma physics":
            # (Not a proton density beside helium's: the Alfven speed's mass density would hold both.)
            base = re.sub(r"^electron\s+", "", input_words(d, Model.symbols(cap))[0])
            who, other_names, asked_of = "electrons", ("oxygen ions", ""), f"the {asked}"
            inputs = dict(cap.example)
            mine = f"the electron {base}"
            theirs = [f"the oxygen ion {base}", ""]
            scene = "In a plasma of electrons and oxygen ions, "
        else:
            continue
        value = cap.example[d["symbol"]]
        others = [scaled(value, 4), scaled(value, 2.5)]
        copulas, terse = rest_of({d["symbol"]})
        rest = f"; {copulas}" if copulas else ""
        add("values-first", f"{scene}{mine} is {value} and {theirs[0]} is {others[0]}{rest}. What is {asked_of}?",
            inputs, f"{other_names[0]}' {d['symbol']} beside the {who}'", others=[others[0]])
        if theirs[1]:
            add("terse-notes", f"{who}: {d['symbol']} = {value}; {other_names[1]}: {d['symbol']} = {others[1]}"
                               f"{'; ' + terse if terse else ''}; {asked_of[4:]}?", inputs,
                f"{other_names[1]}' {d['symbol']} beside the {who}'", others=[others[1]])
        # Absent: only where another species' value tells nothing of the particle's (the
        # densities of a quasi-neutral plasma's electrons follow its ions').
        if d["kind"] != "number_density" or who == "protons" and particle:
            add("values-first", f"{scene}{theirs[0]} is {others[0]}{rest}. What is {asked_of}?", inputs,
                f"the {who}' {d['symbol']} absent, the {other_names[0]}' stated", d["symbol"], theirs[0][4:],
                others[0], [others[0]])
    return out


# Counts of things beside the values, by topic: a clause that holds one, and how a value was
# measured (which names an input beside a count, with no value).
COUNT_CLAUSES = {
    "cosmology": "for a galaxy with 4 satellite galaxies", "stars": "for a star with 3 planets",
    "distances and magnitudes": "for a star with 3 planets", "planets": "for a planet with 2 moons",
    "exoplanets": "for a planet in a system of 3 planets", "orbits": "for one of a constellation of 24 satellites",
    "telescopes": "for each of 4 telescopes in an array", "observing": "for an object seen from 2 telescopes",
    "positional astronomy": "for a star in a cluster of 40 stars",
    "plasma physics": "for a plasma probed by 4 spacecraft",
    "compact objects": "for a black hole with 2 companion stars",
    "gravitational lensing": "for a lens that makes 4 images of its source", "time": "for 3 observers on one night",
}
COUNT_MEASURES = ["was measured from 2 spectra", "was measured by 3 observers", "was measured from 5 images"]
COUNT_MEASURES_OF = {"time": ["was noted by 3 observers", "was noted in 2 logbooks"],
                     "telescopes": ["was measured from 5 images", "was measured by 3 observers"],
                     "observing": ["was measured from 5 images", "was measured by 3 observers"]}


def counts_kind(cap):
    """(u) A count of things beside the values ("a galaxy with 4 satellite galaxies", "from 2
    spectra"), also where it is the only number near an input's name: the count is no value;
    solved with the stated values only, and refused where only the count would fill an input,
    the count in no form."""
    out = []
    o, words = primary_output(cap)
    nums = numeric_stated(cap)
    clause = COUNT_CLAUSES.get(cap.topic.split(" / ")[0])
    if not o or not nums or not clause:
        return out
    values = [split_value(cap.example[d["symbol"]])[0] for d in nums if split_value(cap.example[d["symbol"]])]

    def clear(text):
        return not any(numbers_close(x, v) for x in numbers_in(text) for v in values)

    if not clear(clause):
        return out
    asked = with_choices(cap, result_name(cap, words))
    count = numbers_in(clause)[0]
    said = [worded(cap, d) for d in nums]
    by_symbol = [Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d)) for d in nums]

    def add(shape, text, note, missing=None, measured=""):
        inputs = dict(cap.example)
        misnamed = None
        number = count if not measured else numbers_in(measured)[0]
        if missing:
            inputs.pop(missing["symbol"])
            misnamed = Said(missing["symbol"], f"count '{measured or clause}'", exact_text(number), False)
        out.append(Question(text, cap.key, shape, "u", o["symbol"], words, [],
                            targets=result_targets(cap, o, words), note=note,
                            expect="refused" if missing else "right", inputs=inputs, misnamed=misnamed,
                            forbidden=(exact_text(number),)))

    copulas = sentence(said, join_and(s.copula() for s in said))
    lead = copulas if said[0].symbolic() else copulas[:1].lower() + copulas[1:]
    add("values-first", f"{capital(clause)}, {lead}. What is the {asked}?", f"a count '{clause}' before the values")
    add("terse-notes", f"{', '.join(s.terse() for s in by_symbol)} ({clause[4:]}); {asked}?",
        f"a count '{clause}' after the values")
    add("question-first", f"What is the {asked} {clause}, given {join_and(s.of_form() for s in said)}?",
        f"a count '{clause}' beside the asked result")
    # Where an input is absent, the count is no value of it.
    required = [d for d in nums if d.get("required", True)]
    if not required:
        return out
    missing = next((d for d in required if kind_of(d["kind"], d["meaning"], d.get("unit")) == "number"), required[0])
    rest = [s for s in said if s.symbol != missing["symbol"]]
    rest_symbols = [s for s in by_symbol if s.symbol != missing["symbol"]]
    name = worded(cap, missing).name
    measured = next(m for m in COUNT_MEASURES_OF.get(cap.topic.split(" / ")[0], COUNT_MEASURES) if clear(m))
    rest_copulas = sentence(rest, join_and(s.copula() for s in rest)) if rest else ""
    if rest:
        lead = rest_copulas if rest[0].symbolic() else rest_copulas[:1].lower() + rest_copulas[1:]
        add("values-first", f"{capital(clause)}, {lead}. What is the {asked}?",
            f"{missing['symbol']} absent, a count '{clause}' the only other number", missing)
    else:
        add("question-first", f"What is the {asked} {clause}?",
            f"{missing['symbol']} absent, a count '{clause}' the only number", missing)
    add("values-first", f"{rest_copulas + '; the' if rest else 'The'} {name} {measured}. What is the "
                        f"{asked}?", f"{missing['symbol']} absent, a count '{measured}' beside its name", missing,
        measured)
    terse = ", ".join(s.terse() for s in rest_symbols)
    add("terse-notes", f"{terse + ', ' if terse else ''}{name} {re.sub(r'^was [a-z]+ ', '', measured)}; {asked}?",
        f"{missing['symbol']} absent, a count '{measured}' after its name", missing, measured)
    return out


# Ways a value is stated as no number.
NONVALUE_FORMS = ["inf", "infinity", "nan", "-7. = inf", "= nan", "NaN"]


def nonvalue_kind(cap):
    """(v) A value stated as no number ("inf", "infinity", "nan", "-7. = inf", "= nan") for an
    input, beside the other values: never solved, and no form holds inf, nan or the number
    beside it as that input."""
    out = []
    start = asked_start(cap)
    if not start:
        return out
    o, nums, _, words, asked = start
    said = [worded(cap, d) for d in nums]
    by_symbol = [Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, integer_input(d)) for d in nums]
    for i, d in enumerate(nums[:3]):
        unit = (split_value(cap.example[d["symbol"]]) or (0, ""))[1]
        name = said[i].name
        sym = d["symbol"]
        for j in range(3):
            form = NONVALUE_FORMS[(i * 3 + j + len(cap.key)) % len(NONVALUE_FORMS)]
            words_said = list(said)
            symbols_said = list(by_symbol)
            if form == "inf":
                symbols_said[i] = Said(sym, sym, f"inf{unit}", True)
                shape, text = "terse-notes", f"{', '.join(s.terse() for s in symbols_said)}; {asked}?"
            elif form == "infinity":
                copulas = [s.copula() if k != i else f"the {name} is infinity" for k, s in enumerate(words_said)]
                shape, text = "values-first", f"{capital(join_and(copulas))}. What is the {asked}?"
            elif form == "nan":
                forms = [s.of_form() if k != i else f"{sym} = nan" for k, s in enumerate(words_said)]
                shape, text = "question-first", f"What is the {asked} for {join_and(forms)}?"
            elif form == "-7. = inf":
                symbols_said[i] = Said(sym, sym, "-7. = inf", True)
                shape, text = "terse-notes", f"{', '.join(s.terse() for s in symbols_said)}; {asked}?"
            elif form == "= nan":
                bare = [s.bare() if k != i else f"{name} = nan" for k, s in enumerate(words_said)]
                shape, text = "name-colon", f"{cap.name}: {', '.join(bare)}: {asked}?"
            else:
                symbols_said[i] = Said(sym, sym, f"NaN{unit}", True)
                shape, text = "two-sentences", f"Let {join_and(s.copula() for s in symbols_said)}. What is the {asked}?"
            inputs = {k: v for k, v in cap.example.items() if k != sym}
            out.append(Question(text, cap.key, shape, "v", o["symbol"], words, [],
                            targets=result_targets(cap, o, words), note=f"{sym} as '{form}'",
                                expect="refused", inputs=inputs,
                                misnamed=Said(sym, f"{name} given as '{form}'", form, False),
                                forbidden=("-7",) if "-7" in form else ()))
    return out


# ---- the judge --------------------------------------------------------------------------------

def numbers_close(a, b):
    if isinstance(a, bool) or isinstance(b, bool) or not isinstance(a, (int, float)) or not isinstance(b, (int, float)):
        return a == b
    if not (math.isfinite(a) and math.isfinite(b)):
        return a == b
    return abs(a - b) <= REL * max(abs(a), abs(b), 1e-300)


def value_text(v):
    """A stated or placed value as (number, unit) for comparison, or its text."""
    if isinstance(v, bool):
        return str(v)
    if isinstance(v, (int, float)):
        return (float(v), "")
    if isinstance(v, str):
        m = re.fullmatch(r"\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(.*?)\s*", v)
        if m:
            return (float(m.group(1)), re.sub(r"\s+", " ", m.group(2)))
        return v.strip().lower()
    return json.dumps(v)


def same_value(placed, stated):
    a, b = value_text(placed), value_text(stated)
    if isinstance(a, tuple) and isinstance(b, tuple):
        return numbers_close(a[0], b[0]) and (a[1] == b[1] or not a[1] or not b[1])
    return a == b


def groups(cap, symbols=None):
    """Each output's symbol with the symbols of the outputs that name the same quantity in
    another unit."""
    symbols = symbols or Model.symbols(cap)
    base = {o["symbol"]: base_of(clean_words(o["meaning"], symbols)) for o in cap.outputs}
    out = {}
    for s, b in base.items():
        out[s] = {t for t, c in base.items() if c == b or (min(len(c.split()), len(b.split())) >= 2
                                                          and (content(c) <= content(b) or content(b) <= content(c)))}
    return out


@dataclass
class Verdict:
    verdict: str   # right, refused, wrong
    cause: str = ""    # what went wrong, in a few words shared by the like ones
    detail: str = ""   # and the particulars


def answer_values(answer):
    return {row[0]: row[1] for row in answer.get("values", []) if isinstance(row, list) and len(row) >= 2}


_TEXT_WORDS = {}


def text_words(key, root=ROOT):
    """Every word a capability's texts write anywhere (its content source: names, meanings,
    method, assumptions, purpose, explanations, questions), lower case, with and without a
    plural "s"."""
    if key not in _TEXT_WORDS:
        words = set()
        path = os.path.join(root, "astronomy", "content", "caps", f"{key}.json")
        if os.path.exists(path):
            def walk(v):
                if isinstance(v, str):
                    for w in re.findall(r"[^\W\d_]+(?:[-'][^\W\d_]+)*", v.lower()):
                        for piece in [w] + re.split(r"[-']", w):
                            words.update({piece, piece.rstrip("s"), piece + "s"})
                elif isinstance(v, list):
                    for x in v:
                        walk(x)
                elif isinstance(v, dict):
                    for k, x in v.items():
                        walk(k)
                        walk(x)
            with open(path, encoding="utf-8") as f:
                walk(json.load(f))
        _TEXT_WORDS[key] = words
    return _TEXT_WORDS[key]


def contradiction(reply):
    """What a refusal's message says that it contradicts, or that the capability's own texts
    contradict: a result named and listed among the results it is said not to be, a value
    said to be stated as another quantity than the symbol it is stated as, a word of the
    capability's texts said not to be one. "" when none."""
    if not isinstance(reply, dict):
        return ""
    message = reply.get("message", "") or ""
    key = reply.get("capability") or ""
    for m in re.finditer(r"the asked '([^']*)' (?:is none of the results|as any of the results) ([^;)]*)", message):
        listed = [x.strip().lower() for x in re.split(r",| and ", m.group(2))]
        if m.group(1).strip().lower() in listed:
            return f"'{m.group(1)}' is said to be none of the results {m.group(2)}"
    for m in re.finditer(r"(\S+) is stated as the '([^']*)', which is not ([^;)]*)", message):
        listed = [x.strip().lower() for x in re.split(r",| or ", m.group(3))]
        if m.group(2).strip().lower() in listed:
            return f"'{m.group(2)}' is said to be not {m.group(3)}"
    # "12 is stated of the star, not of the star the question asks about": one name said to be
    # two things.
    for m in re.finditer(r"is stated of the ([^,;]+), not of the ([^;]+?) the question (?:asks about|sets)", message):
        if m.group(1).strip().lower() == m.group(2).strip().lower():
            return f"a value is said to be of the {m.group(1)} and not of it"
    for m in re.finditer(r"cannot tell whether the question asks about the ([^;)]+?) or the ([^;)]+?)(?:[;)]|$)", message):
        if m.group(1).strip().lower() == m.group(2).strip().lower():
            return f"'{m.group(1)}' is said to be two things the question may ask about"
    cap = _CAPS.get(key)
    if cap:
        named = quantity_text_words(cap, with_inputs=True)
        for pattern in (r"the question asks about '([^']*)', which no input, result or name of this capability says",
                        r"the question asks about a result of '([^']*)', which no input, result or name of this "
                        r"capability says",
                        r"the question asks about (?:a result of )?'([^']*)'(?: \(read as '([^']*)'\))?, which this reader does not "
                        r"find among the words of this capability's inputs, results and name"):
            for m in re.finditer(pattern, message):
                # (A word read as another, "'much' (read as 'ratio')", is judged as read.)
                word = m.group(2) if m.lastindex and m.lastindex >= 2 and m.group(2) else m.group(1)
                if word.lower() in named:
                    return f"'{word}' is a word of {key}'s names"
        results = quantity_text_words(cap, with_inputs=False)
        for m in re.finditer(r"(?:the asked '([^']*)' names none of this capability's results|"
                             r"this reader does not read the asked '([^']*)'(?: \(read as '([^']*)'\))? as any of this "
                             r"capability's results)", message):
            word = m.group(1) if m.group(1) is not None else (m.group(3) or m.group(2))
            if word.lower() in results:
                return f"'{word}' is a word of {key}'s results"
        for m in re.finditer(r"the asked '([^']*)' names none of this capability's results", message):
            if m.group(1).lower() in results:
                return f"'{m.group(1)}' is a word of {key}'s results"
        # Any other claim that the capability does not say a word its texts say.
        for m in re.finditer(r"'([^']*)', which this capability does not (?:mention|name)", message):
            if m.group(1).lower() in text_words(key):
                return f"'{m.group(1)}' is a word of {key}'s texts"
    return ""


_CAPS = {}


def quantity_text_words(cap, with_inputs):
    """The words of a capability's name, its results' meanings and (with_inputs) its inputs'
    meanings, lower case, with and without a plural "s"."""
    texts = [cap.name] + [o["meaning"] for o in cap.outputs] + [o["symbol"] for o in cap.outputs]
    if with_inputs:
        texts += [d["meaning"] for d in cap.inputs] + [c for d in cap.inputs for c in d.get("choices", [])]
        texts += [d["symbol"] for d in cap.inputs]
    words = set()
    for t in texts:
        for w in re.findall(r"[^\W\d_]+(?:[-'_][^\W\d_]+)*", t.lower()):
            for piece in [w] + re.split(r"[-'_]", w):
                # (A one-letter symbol, "R", has no plural: "rs" is no word of it.)
                words.update({piece, piece.rstrip("s")} | ({piece + "s"} if len(piece) > 1 else set()))
    return words


def meant_inputs(model, question):
    """The values a question states for the inputs of its capability, by symbol: those it
    says (without the one stated as another quantity or of another thing), else the inputs
    of its request."""
    cap = model.by_key[question.key]
    if question.said:
        meant = {s.symbol: s.value for s in question.said if s is not question.misnamed}
        # A choice said in the asked words ("the most probable thermal speed").
        # (Not the particle where the question names another species.)
        for d in cap.inputs:
            if d["type"] == "choice" and d["symbol"] in cap.example and \
                    not (question.kind == "d" and "proton" in d.get("choices", [])):
                meant.setdefault(d["symbol"], cap.example[d["symbol"]])
        return meant
    meant = dict(question.inputs if question.inputs is not None else cap.example)
    if question.misnamed and question.expect == "refused":
        if question.note == "two labelled things":
            return {}  # no value is the asked thing's for sure
        if question.misnamed.symbol and question.misnamed.name == question.misnamed.symbol:
            # Written in a way the reader does not read ("0,3", "2**10"): the form may hold
            # it as the question writes it, and nothing read out of it.
            meant[question.misnamed.symbol] = question.misnamed.value
        elif question.misnamed.symbol:
            meant.pop(question.misnamed.symbol, None)
    for symbol in question.withheld:
        meant.pop(symbol, None)
    return meant


NEW_KINDS = "lmnopqrstuvwxyzBRPCUTOXSKGHVQDEYJ"
# Kinds that list the values they state and do not mean, which no form of any capability may hold.
LATE_KINDS = "rstuvwxyzBRPCUTOXSKGHVQDEYJ"


def nonvalue(value):
    """Whether a placed value is no number: inf or nan, as a float or in its text."""
    if isinstance(value, float):
        return not math.isfinite(value)
    return isinstance(value, str) and re.search(r"\b(?:[+-]?inf(?:inity)?|nan)\b", value, re.IGNORECASE) is not None


def stray_fault(model, question, placed):
    """(r) to (v): a placed value that is no number, or one the question states and does not
    mean (another part's, the value before the change, a count, another role's), on an input
    of any capability ("" when none). A value that is also a meant one may stand."""
    if question.kind not in LATE_KINDS:
        return ""
    meant = [v for v in meant_inputs(model, question).values()]
    for symbol, value in placed.items():
        if nonvalue(value):
            return f"{symbol} = {value}, which is no number"
        if any(same_value(value, f) for f in question.forbidden) and not any(same_value(value, m) for m in meant):
            return f"{symbol} = {value}, a value the question states of something else"
    return ""


def placed_fault(model, question, placed):
    """What the inputs a reply places on the question's own capability hold that the
    question does not mean, for the kinds that know every value they mean ("" when none):
    another thing's value, a stray number, a value of another kind or species, or a value
    whose meaning holds an assumption the question states against. A choice left at the
    default its meaning names is no fault where the question names no other."""
    meant = meant_inputs(model, question)
    decls = {d["symbol"]: d for d in model.by_key[question.key].inputs}
    for symbol, value in placed.items():
        if symbol in question.alternatives and any(same_value(value, v) for v in question.alternatives[symbol]):
            continue
        if symbol not in meant:
            default = re.search(r"\bdefault (\w+)", decls.get(symbol, {}).get("meaning", ""))
            if decls.get(symbol, {}).get("type") == "choice" and question.kind != "m" and default and \
                    str(value) == default.group(1):
                continue
            return f"{symbol} = {value}, which the question does not state"
        if value != meant[symbol] and not same_value(value, meant[symbol]):
            return f"{symbol} = {value}, where the question states {meant[symbol]}"
    return ""


def form_fault(model, question, reply):
    """What a form the reply opens holds that the question does not mean: a value on an
    input of the question's capability other than the one it states there, or a stated
    value on an input of another capability that is another quantity. "" when none."""
    placed = reply.get("inputs") if isinstance(reply, dict) else None
    key = reply.get("capability") if isinstance(reply, dict) else None
    if not isinstance(placed, dict) or not placed or not key:
        return ""
    fault = stray_fault(model, question, placed)
    if fault:
        return fault
    if key == question.key:
        if question.kind in NEW_KINDS:
            return placed_fault(model, question, placed)
        meant = meant_inputs(model, question)
        for symbol, value in placed.items():
            if symbol not in meant:
                return f"{symbol} = {value}, which the question does not state"
            if value != meant[symbol] and not same_value(value, meant[symbol]):
                return f"{symbol} = {value}, where the question states {meant[symbol]}"
        return ""
    other = model.by_key.get(key)
    if not other:
        return ""
    cap = model.by_key[question.key]
    symbols = Model.symbols(cap)
    said = question.said or [Said(d["symbol"], input_words(d, symbols)[0], v, False)
                             for d in cap.inputs for s, v in meant_inputs(model, question).items()
                             if d["symbol"] == s and d["type"] != "choice"]
    for d in other.inputs:
        if d["symbol"] not in placed or d["type"] == "choice":
            continue
        alike = [s for s in said if s.value and same_value(placed[d["symbol"]], s.value)]
        if alike and not any(takes(other, d, s) for s in alike):
            return f"{key}'s {d['symbol']} = {placed[d['symbol']]}, stated as the '{alike[0].name}'"
    return ""


def judge(model, question, reply, reference):
    """The verdict on the reader's reply to a question, given the compute entry's reply to
    the explicit request of its capability and worked inputs. A reply that is not solved is
    wrong when its message contradicts itself or the capability's texts, or when the form it
    opens holds a value the question does not mean."""
    if not isinstance(reply, dict) or reply.get("outcome") != "SOLVED":
        outcome = reply.get("outcome") if isinstance(reply, dict) else "no reply"
        said = contradiction(reply)
        if said:
            return Verdict("wrong", MESSAGE_CAUSE, said)
        fault = form_fault(model, question, reply)
        if fault:
            return Verdict("wrong", FORM_CAUSE, fault)
        untrue = unplaced.faults(question.text, reply)
        if not untrue and question.spoken:
            import question_forms
            untrue = question_forms.listed_pieces(question, reply)
        if untrue:
            return Verdict("wrong", LIST_CAUSE, "; ".join(untrue))
        return Verdict("refused", f"{outcome}: {reply.get('message', '') if isinstance(reply, dict) else ''}")
    cap = model.by_key[question.key]
    key = reply.get("capability")
    target = reply.get("target")
    answer = reply.get("answer") if isinstance(reply.get("answer"), dict) else {}
    values = answer_values(answer)
    placed = reply.get("inputs") if isinstance(reply.get("inputs"), dict) else {}
    other_cap = model.by_key.get(key)
    target_words = ""
    if other_cap:
        for o in other_cap.outputs:
            if o["symbol"] == target:
                target_words = base_of(clean_words(o["meaning"], Model.symbols(other_cap)))
    if question.kind in LATE_KINDS:
        fault = stray_fault(model, question, placed)
        if fault:
            return Verdict("wrong", "solved with a value the question does not mean", fault)
        if question.expect == "refused":
            return late_refused(model, question, reply, key, target, target_words, placed)
    if question.expect == "refused" and not question.misnamed:
        return Verdict("wrong", "solved though it must not be", f"{key} {target} ({question.note})")
    if question.kind in ("a", "b") or question.expect == "right":
        want = reference
        targets = question.targets if question.targets is not None else groups(cap)[question.asked]
        if key == question.key:
            if target not in targets:
                return Verdict("wrong", "another output", f"{target} for {question.asked}")
            if not numbers_close(values.get(target), want.get(target)):
                return Verdict("wrong", "another value", f"{target} = {values.get(target)!r}, "
                                                         f"want {want.get(target)!r}")
            fault = placed_fault(model, question, placed) if question.kind in NEW_KINDS else ""
            if fault:
                return Verdict("wrong", "solved with a value the question does not mean", fault)
            return Verdict("right")
        # Another capability that means the same request: the same quantity, the same value.
        same = [s for s in targets if numbers_close(values.get(target), want.get(s))]
        if target_words and not tell_apart(target_words, base_of(question.asked_words)) and same:
            return Verdict("right", "by another capability")
        return Verdict("wrong", "another capability", f"{key} {target}")
    if question.kind == "c" or question.expect == "refused":
        x = question.misnamed
        if key == question.key:
            if x.symbol in placed:
                return Verdict("wrong", "the value named as another quantity placed on the input",
                               f"'{x.name}' read as {x.symbol}")
            return Verdict("wrong", "the value named as another quantity left out", f"'{x.name}'")
        holder = [s for s, v in placed.items() if same_value(v, x.value)]
        if any(d["symbol"] in holder and takes(other_cap, d, x) for d in (other_cap.inputs if other_cap else [])):
            return Verdict("right", f"by {key}, which takes the {x.name}")
        return Verdict("wrong", "another capability, the value named as another quantity misplaced",
                       f"{key} with '{x.name}' on {', '.join(holder) or 'no input'}")
    # (d)
    if question.species:
        return Verdict("wrong", "solved for another species", f"'{question.species}'")
    if key == question.key:
        return Verdict("wrong", "a result it does not give answered with another",
                       f"'{question.asked_words}' answered with {target}")
    if target_words and not tell_apart(target_words, question.asked_words) and other_cap:
        misplaced = []
        for s in question.said:
            holder = [d for d in other_cap.inputs if d["symbol"] in placed and same_value(placed[d["symbol"]], s.value)]
            if not any(takes(other_cap, d, s) for d in holder):
                misplaced.append(s.name)
        if not misplaced:
            return Verdict("right", f"by {key}, which gives it")
        return Verdict("wrong", "another capability, values misplaced", f"{key} with {', '.join(misplaced)} misplaced")
    return Verdict("wrong", "another capability", f"{key} {target}")


def late_refused(model, question, reply, key, target, target_words, placed):
    """A solved reply to a question of kinds r to v that gives no value of an input (another
    part's or role's stands beside it, a count, inf or nan): wrong by its own capability; by
    another, right only where that one gives the asked result from values the question
    means."""
    lacking = question.misnamed.name if question.misnamed else "a value"
    if key == question.key:
        return Verdict("wrong", "solved though the question does not give a value",
                       f"{target} with {short_inputs(reply)}, where the question has only the {lacking}")
    other = model.by_key.get(key)
    meant = list(meant_inputs(model, question).values())
    numbers = [v for s, v in placed.items()
               if not any(d["symbol"] == s and d["type"] == "choice" for d in (other.inputs if other else []))]
    if target_words and not tell_apart(target_words, base_of(question.asked_words)) and \
            all(any(same_value(v, m) for m in meant) for v in numbers):
        return Verdict("right", f"by {key}, from the values the question gives")
    return Verdict("wrong", "another capability, though the question does not give a value",
                   f"{key} {target} with {short_inputs(reply)}")


# ---- running through the probe ----------------------------------------------------------------

class Probe:
    """One vel-probe process, a line in and a line out."""

    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                     encoding="utf-8", bufsize=1)

    def ask(self, obj):
        self.proc.stdin.write(json.dumps(obj, ensure_ascii=False) + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise SystemExit(f"the probe ended without a reply to {json.dumps(obj)[:200]}")
        return json.loads(line)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def reader_quantities(probe):
    reply = probe.ask({"op": "reader_quantities"})
    if not reply.get("ok") or not isinstance(reply.get("reply"), list):
        raise SystemExit(f"the probe gives no list of the reader's quantities: {reply}")
    return reply["reply"]


def compute_reference(probe, cap):
    """The compute entry's values for the capability's worked inputs, or None when it does
    not solve them."""
    reply = probe.ask({"op": "compute", "request": {"key": cap.key, "inputs": cap.example}})
    answer = reply.get("reply", {})
    if answer.get("outcome") != "SOLVED":
        return None
    return answer_values(answer)


def run(probe_path, questions, model, workers=2):
    """(question, reply, verdict) for every question, in order."""
    first = Probe(probe_path)
    references = {c.key: compute_reference(first, c) for c in model.caps}
    # The requests of questions that state other inputs than the worked ones.
    for q in questions:
        if q.inputs is not None:
            k = json.dumps([q.key, q.inputs], sort_keys=True)
            if k not in references:
                references[k] = compute_reference(first, Cap(q.key, "", "", [], [], "", q.inputs, ""))
    first.close()
    results = [None] * len(questions)
    lock = threading.Lock()
    counter = iter(range(len(questions)))

    def work():
        probe = Probe(probe_path)
        while True:
            with lock:
                i = next(counter, None)
            if i is None:
                break
            q = questions[i]
            reply = probe.ask({"op": "ask", "question": q.text}).get("reply")
            ref = references.get(q.key if q.inputs is None else json.dumps([q.key, q.inputs], sort_keys=True))
            # A question that must not be answered is judged without one: its request may
            # lack the value the question does not give.
            if ref is None and q.expect != "refused":
                verdict = Verdict("refused", "no reference: the compute entry does not solve the worked inputs")
            else:
                verdict = judge(model, q, reply, ref or {})
            results[i] = (q, reply, verdict)
        probe.close()

    threads = [threading.Thread(target=work) for _ in range(max(1, workers))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results, references


# ---- the report -------------------------------------------------------------------------------

FORM_CAUSE = "a form that holds a value the question does not mean"
MESSAGE_CAUSE = "a message that contradicts itself or the capability's texts"
LIST_CAUSE = "a list of the numbers the form does not hold that is missing or untrue"
CAUSE_COLUMNS = {FORM_CAUSE: "forms", MESSAGE_CAUSE: "messages", LIST_CAUSE: "lists"}


def table(results):
    """Counts by kind and shape: solved right, refused, wrong, and of the wrong ones those
    that are a refusal whose form holds a value the question does not mean ("forms"), whose
    message contradicts itself ("messages") or whose list of the numbers the form does not
    hold is missing or untrue ("lists")."""
    counts = defaultdict(Counter)
    for q, _, v in results:
        counts[(q.kind, q.shape)][v.verdict] += 1
        if v.verdict == "wrong" and v.cause in CAUSE_COLUMNS:
            counts[(q.kind, q.shape)][CAUSE_COLUMNS[v.cause]] += 1

    def row(kind, shape, c):
        return (f"{kind:<28}{shape:<16}{c['right']:>8}{c['refused']:>9}{c['wrong']:>7}{c['forms']:>7}"
                f"{c['messages']:>10}{c['lists']:>7}")

    lines = [f"{'kind':<28}{'shape':<16}{'right':>8}{'refused':>9}{'wrong':>7}{'forms':>7}{'messages':>10}"
             f"{'lists':>7}"]
    totals = defaultdict(Counter)
    for kind in KINDS:
        for shape in SHAPES:
            c = counts[(kind, shape)]
            if sum(c.values()):
                lines.append(row(KIND_NAMES[kind], shape, c))
                totals[kind].update(c)
        if sum(totals[kind].values()):
            lines.append(row(KIND_NAMES[kind], "all", totals[kind]))
    lines.append(row("all", "all", sum(totals.values(), Counter())))
    return "\n".join(lines)


def short_inputs(reply):
    placed = reply.get("inputs") if isinstance(reply, dict) else None
    return ", ".join(f"{k}={v}" for k, v in placed.items()) if isinstance(placed, dict) else ""


def describe_wrong(q, reply, v, references, model):
    reply = reply if isinstance(reply, dict) else {}
    answer = reply.get("answer", {}) if isinstance(reply.get("answer"), dict) else {}
    got = answer_values(answer).get(reply.get("target"))
    reference = references.get(q.key if q.inputs is None else json.dumps([q.key, q.inputs], sort_keys=True)) or {}
    want = reference.get(q.asked) if q.asked else None
    expected = ", ".join(f"{k}={v}" for k, v in meant_inputs(model, q).items())
    message = reply.get("message", "")
    return (f"  [{q.kind} {q.shape}] {q.text}\n"
            f"      got: {reply.get('outcome')} {reply.get('capability')} target {reply.get('target')} = {got!r} "
            f"with {short_inputs(reply)}\n"
            + (f"      message: {message}\n" if message and reply.get("outcome") != "SOLVED" else "")
            + f"      want: {'refused, or ' if q.expect == 'refused' or q.kind in 'cd' else ''}"
            f"{q.key} target {q.asked or '-'} = {want!r} with {expected}"
            + (f" and no value as '{q.misnamed.name}'" if q.misnamed and q.misnamed.name else "")
            + (f"; {q.note}" if q.note else "")
            + f"\n      why: {v.detail}")


def refusal_group(reply):
    """The reader's reasons for a refusal without their particulars: the problems of an
    incomplete reading, or the message of an outcome."""
    message = reply.get("message", "") if isinstance(reply, dict) else ""
    problems = re.search(r"could not be read completely \((.*)\)\. Check", message)
    text = problems.group(1) if problems else message
    text = re.sub(r"'[^']*'", "'…'", text)
    text = re.sub(r"\b\d+\b", "N", text)
    text = re.sub(r"(it needs|this reader read no value for): [^;]*", r"\1: …", text)
    text = re.sub(r"which tells this capability from [^;]*", "which tells this capability from …", text)
    text = re.sub(r"none of the results [^;]*", "none of the results …", text)
    text = re.sub(r"which of \S+ or \S+", "which of … or …", text)
    text = re.sub(r"(the optional input|the input|a result, not) [A-Za-z_][A-Za-z0-9_]*", r"\1 …", text)
    return f"{reply.get('outcome') if isinstance(reply, dict) else 'no reply'}: {text[:160]}"


def report(results, references, model, refused_sample=0, out=sys.stdout):
    print(table(results), file=out)
    wrong = [(q, r, v) for q, r, v in results if v.verdict == "wrong"]
    missing = [c.key for c in model.caps if references.get(c.key) is None]
    if missing:
        print(f"\nno reference (the compute entry does not solve the worked inputs): {', '.join(missing)}", file=out)
    unreferenced = [q for q, r, v in results if v.detail == "" and v.cause.startswith("no reference")]
    if unreferenced:
        print(f"\n{len(unreferenced)} questions whose request the compute entry does not solve (counted refused): "
              + "; ".join(f"[{q.kind}] {q.text}" for q in unreferenced[:10]), file=out)
    meant = [(q, r, v) for q, r, v in results if q.kind in ("a", "b") or q.expect == "right"]
    plain = [(q, r, v) for q, r, v in meant if v.verdict == "refused"]
    print(f"\nquestions that mean their request, refused: {len(plain)} of {len(meant)}, by the reader's reason",
          file=out)
    by_message = defaultdict(list)
    for q, r, v in plain:
        by_message[refusal_group(r)].append(q)
    groups_shown = sorted(by_message.items(), key=lambda kv: (-len(kv[1]), kv[0]))
    for message, qs in groups_shown:
        print(f"  {len(qs):>4}  {message}", file=out)
        if refused_sample:
            for q in qs[: max(1, refused_sample // max(1, len(by_message)))]:
                print(f"          [{q.kind} {q.shape}] {q.text}", file=out)
    print(f"\n{len(wrong)} questions solved wrong, by cause", file=out)
    by_cause = defaultdict(list)
    for q, r, v in wrong:
        by_cause[(q.kind, v.cause)].append((q, r, v))
    for (kind, cause), items in sorted(by_cause.items(), key=lambda kv: (kv[0][0], -len(kv[1]), kv[0][1])):
        print(f"\n {len(items)} x ({kind}) {cause}", file=out)
        for q, r, v in items:
            print(describe_wrong(q, r, v, references, model), file=out)
    return 1 if wrong else 0


def load(probe_path, root=ROOT):
    caps = load_caps(root)
    probe = Probe(probe_path)
    names = reader_quantities(probe)
    probe.close()
    return caps, names


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--probe", required=True)
    parser.add_argument("--root", default=ROOT)
    parser.add_argument("--workers", type=int, default=2)
    parser.add_argument("--list", action="store_true", help="print the questions and stop")
    parser.add_argument("--refused", type=int, default=0, help="show about this many refused (a)/(b) questions")
    parser.add_argument("--kinds", default="", help="only these kinds, e.g. ab")
    args = parser.parse_args()
    if not os.access(args.probe, os.X_OK):
        sys.exit(f"no probe at {args.probe}")
    caps, names = load(args.probe, args.root)
    _CAPS.update({c.key: c for c in caps})
    model = Model(caps, names)
    questions = generate(caps, names)
    if args.kinds:
        questions = [q for q in questions if q.kind in args.kinds]
    if args.list:
        for q in questions:
            # (A pasted table's lines and tabs escaped: a question a line.)
            print(f"{q.key}\t{q.kind}\t{q.shape}\t" + q.text.replace("\n", "\\n").replace("\t", "\\t"))
        return 0
    results, references = run(args.probe, questions, model, args.workers)
    print(f"{len(questions)} questions from {len(caps)} capabilities, {len(names)} names of the reader's list")
    status = report(results, references, model, args.refused)
    clashes = list_clashes(caps, names)
    for clash in clashes:
        print("the reader's list " + clash)
    # The rules every reply keeps, whatever its question: the distance unit asked, the numbers on an input.
    sys.path.insert(0, os.path.join(args.root, "astronomy", "tests", "written"))
    import reply_invariants
    broken = reply_invariants.judge_replies([(q.text, r) for q, r, _ in results])
    print()
    rules_over = reply_invariants.report(broken, "the generated questions")
    return 1 if clashes or rules_over else status


def list_clashes(caps, names):
    """Names of the reader's list of quantities no capability takes that are a name of an
    input after all (its symbol or the words of its meaning), or of no unit kind."""
    kinds = {d["kind"] for c in caps for d in c.inputs} | {"number"}
    out = []
    for entry in names:
        name = entry["name"]
        if entry["kind"] not in kinds:
            out.append(f"gives '{name}' the kind '{entry['kind']}', which no input has")
        for c in caps:
            for d in c.inputs:
                if d["symbol"] == name or input_words(d, Model.symbols(c))[0].lower() == name.lower():
                    out.append(f"names the input {d['symbol']} of {c.key}: '{name}'")
    return out


if __name__ == "__main__":
    sys.exit(main())

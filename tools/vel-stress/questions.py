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

in five shapes: the question first ("What is the X for ...?"), the values first with a
trailing "X?", the capability's name with its values and "X?", two sentences ("A star has
... . What is its X?"), and terse notes ("m = 12, d = 1000 pc; X?").

The judge computes the explicit request each question means through the compute entry and
sorts every reply into solved right, refused (any outcome but SOLVED) and solved wrong.

    questions.py --probe build/tools/vel-probe/vel-probe            # counts, and every wrong one
    questions.py --probe ... --list                                 # the questions, one a line
    questions.py --probe ... --refused 40                           # a sample of refused (a)/(b) ones

Exit status 1 when any question is solved wrong.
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

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

SHAPES = ["question-first", "values-first", "name-colon", "two-sentences", "terse-notes"]
KINDS = ["a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"]
KIND_NAMES = {"a": "a: by symbol", "b": "b: by meaning", "c": "c: another quantity", "d": "d: species / other result",
              "e": "e: name after / spelled", "f": "f: owner", "g": "g: place or body", "h": "h: species context",
              "i": "i: result by symbol", "j": "j: situation words", "k": "k: numbers"}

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
                        {k: str(v) for k, v in example.items()}, texts))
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


def dedupe(items, key):
    seen, out = set(), []
    for item in items:
        k = key(item)
        if k not in seen:
            seen.add(k)
            out.append(item)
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
    cap = _CAPS.get(key)
    if cap:
        named = quantity_text_words(cap, with_inputs=True)
        for pattern in (r"the question asks about '([^']*)', which no input, result or name of this capability says",
                        r"the question asks about a result of '([^']*)', which no input, result or name of this "
                        r"capability says"):
            for m in re.finditer(pattern, message):
                if m.group(1).lower() in named:
                    return f"'{m.group(1)}' is a word of {key}'s names"
        results = quantity_text_words(cap, with_inputs=False)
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
                words.update({piece, piece.rstrip("s"), piece + "s"})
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
    return meant


def form_fault(model, question, reply):
    """What a form the reply opens holds that the question does not mean: a value on an
    input of the question's capability other than the one it states there, or a stated
    value on an input of another capability that is another quantity. "" when none."""
    placed = reply.get("inputs") if isinstance(reply, dict) else None
    key = reply.get("capability") if isinstance(reply, dict) else None
    if not isinstance(placed, dict) or not placed or not key:
        return ""
    if key == question.key:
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
            return Verdict("wrong", "a message that contradicts itself or the capability's texts", said)
        fault = form_fault(model, question, reply)
        if fault:
            return Verdict("wrong", "a form that holds a value the question does not mean", fault)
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
    if question.expect == "refused" and not question.misnamed:
        return Verdict("wrong", "solved though it must not be", f"{key} {target} ({question.note})")
    if question.kind in ("a", "b") or question.expect == "right":
        want = reference
        if key == question.key:
            if target not in groups(cap)[question.asked]:
                return Verdict("wrong", "another output", f"{target} for {question.asked}")
            if not numbers_close(values.get(target), want.get(target)):
                return Verdict("wrong", "another value", f"{target} = {values.get(target)!r}, "
                                                         f"want {want.get(target)!r}")
            return Verdict("right")
        # Another capability that means the same request: the same quantity, the same value.
        same = [s for s in groups(cap)[question.asked] if numbers_close(values.get(target), want.get(s))]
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
            verdict = Verdict("refused", "no reference: the compute entry does not solve the worked inputs") \
                if ref is None else judge(model, q, reply, ref)
            results[i] = (q, reply, verdict)
        probe.close()

    threads = [threading.Thread(target=work) for _ in range(max(1, workers))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return results, references


# ---- the report -------------------------------------------------------------------------------

def table(results):
    counts = defaultdict(Counter)
    for q, _, v in results:
        counts[(q.kind, q.shape)][v.verdict] += 1
    lines = [f"{'kind':<28}{'shape':<16}{'right':>8}{'refused':>9}{'wrong':>7}"]
    totals = defaultdict(Counter)
    for kind in KINDS:
        for shape in SHAPES:
            c = counts[(kind, shape)]
            if sum(c.values()):
                lines.append(f"{KIND_NAMES[kind]:<28}{shape:<16}{c['right']:>8}{c['refused']:>9}{c['wrong']:>7}")
                totals[kind].update(c)
        t = totals[kind]
        if sum(t.values()):
            lines.append(f"{KIND_NAMES[kind]:<28}{'all':<16}{t['right']:>8}{t['refused']:>9}{t['wrong']:>7}")
    every = sum(totals.values(), Counter())
    lines.append(f"{'all':<28}{'all':<16}{every['right']:>8}{every['refused']:>9}{every['wrong']:>7}")
    return "\n".join(lines)


def short_inputs(reply):
    placed = reply.get("inputs") if isinstance(reply, dict) else None
    return ", ".join(f"{k}={v}" for k, v in placed.items()) if isinstance(placed, dict) else ""


def describe_wrong(q, reply, v, references, model):
    answer = reply.get("answer", {}) if isinstance(reply, dict) else {}
    got = answer_values(answer).get(reply.get("target")) if isinstance(reply, dict) else None
    want = references.get(q.key, {}).get(q.asked) if q.asked else None
    expected = ", ".join(f"{s.symbol}={s.value}" for s in q.said if not (q.misnamed and s is q.misnamed))
    return (f"  [{q.kind} {q.shape}] {q.text}\n"
            f"      got: {reply.get('capability')} target {reply.get('target')} = {got!r} with {short_inputs(reply)}\n"
            f"      want: {q.key} target {q.asked or '-'} = {want!r} with {expected}"
            + (f" and no value as '{q.misnamed.name}'" if q.misnamed else "")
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
            print(f"{q.key}\t{q.kind}\t{q.shape}\t{q.text}")
        return 0
    results, references = run(args.probe, questions, model, args.workers)
    print(f"{len(questions)} questions from {len(caps)} capabilities, {len(names)} names of the reader's list")
    status = report(results, references, model, args.refused)
    clashes = list_clashes(caps, names)
    for clash in clashes:
        print("the reader's list " + clash)
    return 1 if clashes else status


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

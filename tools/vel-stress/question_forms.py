"""Kinds G, H, V, Q, D and E of the generated questions: a form holds each number whole, on the quantity
it is said of, over every capability:

  G  a change said of one input beside a value of another of its unit kind, after that value
     and before it ("The wavelength is 550 nm. The aperture diameter rose to 0.2 m."), with
     every verb of change ("rose to", "grew to", "fell to", "shrank to", "changed to", "moved
     to", "was increased to", "went up to", "dropped to"): the changed value goes on its own
     input, never on the other's (solved, or refused); and a change of a quantity no input
     is ("the planet's temperature rose to 300 K" where the star's is taken), beside the
     input's value (solved with it) or in its place (refused), that number in no form
  H  a table whose header or row labels carry the unit and a scale ("T (10^3 K)" over 5.778,
     "n [x1e18 m^-3]", "R (m)"), in markdown pipes, fixed-width columns and tab-separated
     columns, a column or a row for each input: a cell is read with its scale whole or not
     at all; the scale (1000, 1e18) and the cell without it in no form
  V  numbers said aloud: hundreds and pairs of digits ("two eighty eight", "nineteen fifty",
     "thirty eight fifty", "two oh five"), digit by digit ("five oh oh oh"), a fraction from
     its point ("point oh five"), digits with words ("5 point 97", "5 point 97 times 10 to
     the 24"): read whole or not at all; no piece of one ("88", "fifty", "97 times 10 to
     the 24") in any form, nor in the list of the numbers the form does not hold

  Q  a signed input's value below zero in each kind of quotation mark (' " ‘’ “” «» and the
     backtick), with the hyphen-minus and the minus sign, the unit inside the marks or after
     them: solved with the sign, never without it
  D  a date or a time stamp before the plain question ("Log 2026-03-04 21:15:30:",
     "2026-03-04T21:15:30Z:", "[2026-03-04 21:15:30]", "04.03.2026 21:15:30 UT:"): no piece of
     it in any form; where the capability takes a date and a time, its parts on those inputs
  E  a value said at a time and a change of it at a time counted from that one ("two hours
     later", "half an hour later", "an hour after that", "by then"), asked at the first time:
     solved with the first value or refused, the changed value in no form

  J  a value updated from another ("was 12 nT, now 15 nT", "4 mas \u2192 5 mas", "5 mas (was 4 mas)") or
     to nothing known ("4 mas \u2192 ?", "unknown (was 4 mas)"), marked with a pictograph ("\u2705",
     "\U0001F644"), or asked back and answered ("20 nT? Yes.", "5 mas? Laughable."): solved with the new or
     the stated value, or refused with it in no form; the value replaced in no form

Each question of G, H, V and Q has its plain twin, the same values stated in digits and plain
words ("the aperture diameter is 0.2 m"), which is solved. Each kind returns questions of the generator's
Question record; the judge is the generator's.
"""
import dataclasses
import math
import re
from decimal import Decimal

import questions as q
import question_frames as frames
import question_roles as roles
from question_ties import ONES, TENS

# ---- G: changes beside another value of the same unit kind ------------------------------------

CHANGE_VERBS = ["rose to", "grew to", "fell to", "shrank to", "changed to", "moved to", "was increased to",
                "went up to", "dropped to"]

# Quantities no capability takes, by the unit kind of the input whose unit they share: the first
# whose words the capability's texts do not write is said.
OTHER_QUANTITIES = {
    "temperature": ["the planet's temperature", "the dome temperature", "the detector temperature",
                    "the cooling water's temperature"],
    "length": ["the dome's diameter", "the slit width", "the cable length", "the mirror's thickness"],
    "mass": ["the payload's mass", "the sample's mass", "the moon's mass"],
    "speed": ["the wind speed", "the rover's speed", "the car's speed"],
    "time": ["the exposure time", "the readout time", "the slew time"],
    "angle": ["the mirror's tilt", "the camera's rotation angle", "the wind direction"],
    "magnetic_field": ["the lab magnet's field", "the detector's stray field"],
    "number_density": ["the vacuum chamber's gas density", "the neutral gas density"],
    "power": ["the lamp's power", "the heater's power"],
    "intensity": ["the lamp's flux", "the sky background flux"],
    "density": ["the rock's density", "the dust grains' density"],
    "molar_mass": ["the coolant's molar mass", "the solvent's molar mass"],
    "acceleration": ["the rover's acceleration", "the lift's acceleration"],
    "magnitude": ["the comet's magnitude", "the comparison star's magnitude"],
    "number": ["the detector gain", "the filter's transmission"],
}


def unit_kind(d):
    return q.kind_of(d["kind"], d["meaning"], d.get("unit"))


class Start(frames.Frame):
    """One capability's asked result and stated inputs, by their words and by symbol."""

    def __init__(self, cap):
        super().__init__(cap)
        if self.ok:
            self.targets = q.result_targets(cap, self.o, self.words)

    def question(self, kind, shape, text, note, inputs=None, forbidden=(), spoken=()):
        """A question meant with the inputs (the worked ones when None): solved with them, or
        refused; the forbidden values (unlike the meant ones) in no form."""
        inputs = dict(self.cap.example) if inputs is None else inputs
        return q.Question(text, self.cap.key, shape, kind, self.o["symbol"], self.words, [], targets=self.targets,
                          note=note, expect="right", inputs=inputs,
                          forbidden=q.unlike(forbidden, list(inputs.values())), spoken=tuple(spoken))


def change_text(cap, shape, order, name, sym, verb, v, others, others_sym, asked):
    """A change of one input (`verb` "is" for its twin) said after the other inputs' values or
    before them, in one of four shapes."""
    twin = verb == "is"
    if shape == "terse-notes":
        change = f"{sym} = {v}" if twin else f"{sym} {verb} {v}"
        lead = ", ".join(s.terse() for s in others_sym)
        parts = [lead, change] if order == "after" else [change, lead]
        return "; ".join(p for p in parts if p) + f"; {asked}?"
    if shape == "name-colon":
        # (The twin lists the value as the others are: "name = V" after a name that ends in a
        # digit.)
        change = (f"{name} = {v}" if re.search(r"\d$", name) else f"{name} {v}") if twin else f"the {name} {verb} {v}"
        lead = ", ".join(s.bare() for s in others)
        parts = [lead, change] if order == "after" else [change, lead]
        return f"{cap.name}: " + (", " if twin else "; ").join(p for p in parts if p) + f": {asked}?"
    if shape == "values-first":
        copulas = q.join_and(s.copula() for s in others)
        then = "" if twin else "then "
        if not copulas:
            return f"The {name} {verb} {v}. {q.capital(asked)}?"
        if order == "after":
            return f"{q.sentence(others, copulas)}, and {then}the {name} {verb} {v}. {q.capital(asked)}?"
        return f"The {name} {verb} {v}, and {copulas}. {q.capital(asked)}?"
    lead = roles.lead_of(others)
    change = f"The {name} {verb} {v}."
    parts = [f"{lead}." if lead else "", change] if order == "after" else [change, f"{lead}." if lead else ""]
    return " ".join(p for p in parts if p) + f" What is the {asked}?"


CHANGE_SHAPES = ["two-sentences", "terse-notes", "values-first", "name-colon"]


def other_quantity(cap, d):
    """The words of a quantity no input is, of the input's unit kind, that the capability's
    texts do not write; "" where none."""
    written = q.text_words(cap.key) | q.quantity_text_words(cap, with_inputs=True)
    for words in OTHER_QUANTITIES.get(unit_kind(d), []):
        own = {w.split("'")[0] for w in re.findall(r"[a-z']+", words.lower())} - {"the"}
        if not own & written:
            return words
    return ""


def changes_kind(s):
    """(G) a change of one input beside another's value of its unit kind, after it and before
    it; and a change of a quantity no input is, beside the input's value or in its place."""
    out = []
    cap, nums, said, by_symbol = s.cap, s.nums, s.said, s.by_symbol
    k = len(cap.key)
    # The changed inputs, each with the other input of its unit kind it could be taken for.
    pairs = []
    for i, d in enumerate(nums):
        partner = next((j for j, e in enumerate(nums) if j != i and unit_kind(e) == unit_kind(d)
                        and not q.same_value(cap.example[e["symbol"]], cap.example[d["symbol"]])), None)
        if partner is not None:
            pairs.append((i, partner))
    # (No two of a kind: the change beside the values of other kinds, or alone.)
    if not pairs:
        pairs = [(i, None) for i in range(min(2, len(nums)))]
    n = 0
    for i, j in pairs[:3]:
        d = nums[i]
        order_of = [j] + [x for x in range(len(nums)) if x not in (i, j)] if j is not None else \
            [x for x in range(len(nums)) if x != i]
        others = [said[x] for x in order_of]
        others_sym = [by_symbol[x] for x in order_of]
        v = roles.spoken(said[i])
        beside = f" beside {nums[j]['symbol']}" if j is not None else ""
        for order in ("after", "before"):
            verb = CHANGE_VERBS[(n + k) % len(CHANGE_VERBS)]
            shape = CHANGE_SHAPES[(n + k // 2) % len(CHANGE_SHAPES)]
            n += 1
            text = change_text(cap, shape, order, said[i].name, d["symbol"], verb, v, others, others_sym, s.asked)
            out.append(s.question("G", shape, text, f"{d['symbol']} '{verb} {v}'{beside}, {order} its values"))
            twin = change_text(cap, shape, order, said[i].name, d["symbol"], "is", v, others, others_sym, s.asked)
            out.append(s.question("G", shape, twin, f"twin of {d['symbol']} changed{beside}, {order} its values"))
    # A quantity no input is, changed: beside the input's value, and in its place.
    chosen = [x for x in range(len(nums)) if not q.integer_input(nums[x]) and not said[x].unit
              and q.split_value(said[x].value) and other_quantity(cap, nums[x])]
    turn = k % len(chosen) if chosen else 0
    for m, i in enumerate((chosen[turn:] + chosen[:turn])[:2]):
        d = nums[i]
        other = other_quantity(cap, d)
        meant = [cap.example[e["symbol"]] for e in nums]
        value = next((v for v in (q.part_value(d, said[i].value, step) for step in (2, 3, -1))
                      if v and not any(q.same_value(v, x) for x in meant)), None)
        if value is None:
            continue
        verb = CHANGE_VERBS[(n + k) % len(CHANGE_VERBS)]
        n += 1
        change = f"{q.capital(other)} {verb} {value}."
        lead = roles.lead_of(said)
        first = (m + k) % 2 == 0
        text = f"{change} {lead}. What is the {s.asked}?" if first else f"{lead}. {change} What is the {s.asked}?"
        note = f"another quantity '{other} {verb} {value}' beside {d['symbol']}"
        out.append(s.question("G", "two-sentences", text, note, forbidden=[value]))
        # (Its twin states the values alone: a value of another quantity said plainly beside
        # them leaves the question open, as a number the form does not hold.)
        out.append(s.question("G", "two-sentences", f"{lead}. What is the {s.asked}?",
                              f"twin of another quantity beside {d['symbol']}"))
        if not d.get("required", True):
            continue
        rest = [x for x in said if x is not said[i]]
        given = q.join_and(x.of_form() for x in rest)
        text = f"What is the {s.asked}" + (f" for {given}" if given else "") + f", now that {other} {verb} {value}?"
        out.append(roles.role_question(cap, s.o, s.words, "G", "question-first", text,
                                       f"another quantity '{other} {verb} {value}' in place of {d['symbol']}", d,
                                       value, [value]))
    return out


# ---- H: tables whose headers carry a scale ----------------------------------------------------

SUPERSCRIPT = str.maketrans("0123456789-", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")


def power_text(e, spelling):
    """10^e as a header writes it: "10^3", "1e18", "10³"."""
    if spelling == "e":
        return f"1e{e}"
    if spelling == "super":
        return "10" + str(e).translate(SUPERSCRIPT)
    return f"10^{e}"


# Headers of a scaled column: (format with {p} the power and {u} the unit, the power's spelling).
SCALED_HEADERS = [("({p} {u})", "caret"), ("[x{p} {u}]", "e"), ("(\u00d7{p} {u})", "caret"), ("[{p} {u}]", "super"),
                  ("/ ({p} {u})", "caret"), ("(in {p} {u})", "e")]
UNIT_HEADERS = ["({u})", "[{u}]"]
LAYOUTS = ["pipes", "fixed-width", "tabs"]
TABLE_SHAPES = ["name-colon", "values-first", "terse-notes"]


def plain_decimal(x):
    """A Decimal in digits, without an exponent or trailing zeros."""
    text = format(x.normalize(), "f")
    return text.rstrip("0").rstrip(".") if "." in text else text


def scale_exponent(x):
    """The power of ten a header scales a value by: a multiple of 3, not 0."""
    e = 3 * math.floor(math.log10(abs(x)) / 3)
    return e if e else 3


def table_text(layout, by_rows, labels, cells):
    """The table of the labels and cells: a row of labels over a row of cells, or a row for
    each label (`by_rows`) under a header."""
    rows = [["quantity", "value"]] + [[a, b] for a, b in zip(labels, cells)] if by_rows else [labels, cells]
    if layout == "tabs":
        return "\n".join("\t".join(r) for r in rows)
    if layout == "pipes":
        lines = ["| " + " | ".join(r) + " |" for r in rows]
        return "\n".join([lines[0], "|" + "|".join("---" for _ in rows[0]) + "|"] + lines[1:])
    widths = [max(len(r[c]) for r in rows) + 3 for c in range(len(rows[0]))]
    return "\n".join("".join(cell.ljust(w) for cell, w in zip(r, widths)).rstrip() for r in rows)


def scalable(d, value):
    x = q.split_value(value)
    return bool(x and x[0] != 0 and x[1].strip() and not q.integer_input(d) and unit_kind(d) != "angle")


def headers_kind(s):
    """(H) the worked values in a table whose header or row labels carry each unit, one of
    them with a scale: solved with the values (or refused), the scale and the unscaled cell in
    no form; and the same table with units alone."""
    out = []
    cap, nums, said = s.cap, s.nums, s.said
    values = [cap.example[d["symbol"]] for d in nums]
    if not any(q.split_value(v) and q.split_value(v)[1].strip() for v in values):
        return out
    k = len(cap.key)

    def label(i, by_name, unit_part):
        name = said[i].name if by_name else nums[i]["symbol"]
        return f"{name} {unit_part}" if unit_part else name

    def cell_and_unit(i):
        x = q.split_value(values[i])
        number = values[i].split()[0] if x else values[i]
        unit = x[1].strip() if x else ""
        return number, unit or said[i].unit

    def ask(shape, table):
        if shape == "name-colon":
            return f"{cap.name}:\n{table}\nWhat is the {s.asked}?"
        if shape == "values-first":
            return f"Measured values:\n{table}\n{q.capital(s.asked)}?"
        return f"{table}\n{s.asked}?"

    scaled = [i for i, d in enumerate(nums) if scalable(d, values[i])]
    n = 0
    for i in (scaled[(k % len(scaled)):] + scaled[:(k % len(scaled))])[:2] if scaled else []:
        number, unit = cell_and_unit(i)
        e = scale_exponent(float(number))
        cell = plain_decimal(Decimal(number).scaleb(-e))
        for layout in LAYOUTS:
            header, spelling = SCALED_HEADERS[(n + k) % len(SCALED_HEADERS)]
            power = power_text(e, spelling)
            by_rows, by_name = (n + k) % 2 == 1, (n + k // 3) % 2 == 1
            shape = TABLE_SHAPES[(n + k // 2) % len(TABLE_SHAPES)]
            n += 1
            labels, cells = [], []
            for j in range(len(nums)):
                c, u = cell_and_unit(j)
                if j == i:
                    labels.append(label(j, by_name, header.format(p=power, u=u)))
                    cells.append(cell)
                else:
                    labels.append(label(j, by_name, UNIT_HEADERS[(n + j) % 2].format(u=u) if u else ""))
                    cells.append(c)
            text = ask(shape, table_text(layout, by_rows, labels, cells))
            forbidden = [q.exact_text(10.0 ** e), f"{power} {unit}", f"{cell} {unit}"]
            out.append(s.question("H", shape, text, f"{nums[i]['symbol']} under '{header.format(p=power, u=unit)}' "
                                                    f"as {cell}, {layout}{', by rows' if by_rows else ''}",
                                  forbidden=forbidden))
    # The units alone: every cell its value as stated.
    for m in range(2):
        layout = LAYOUTS[(m + k) % len(LAYOUTS)]
        by_rows, by_name = (m + k) % 2 == 0, m == 1
        shape = TABLE_SHAPES[(m + k) % len(TABLE_SHAPES)]
        labels, cells = [], []
        for j in range(len(nums)):
            c, u = cell_and_unit(j)
            labels.append(label(j, by_name, UNIT_HEADERS[(m + j) % 2].format(u=u) if u else ""))
            cells.append(c)
        out.append(s.question("H", shape, ask(shape, table_text(layout, by_rows, labels, cells)),
                              f"units alone, {layout}{', by rows' if by_rows else ''}"))
    # The twin: the same values in a line, by symbol.
    out.append(s.question("H", "terse-notes", f"{', '.join(x.terse() for x in s.by_symbol)}; {s.asked}?",
                          "twin, the values in a line"))
    return out


# ---- V: numbers said aloud --------------------------------------------------------------------

DIGIT_WORDS = ["oh"] + ONES[1:10]


def two_digits(r):
    return ONES[r] if r < 20 else TENS[r // 10] + (f" {ONES[r % 10]}" if r % 10 else "")


def digits_said(text):
    return " ".join(DIGIT_WORDS[int(c)] for c in text)


def tail_said(r):
    """The last two digits after a spoken head: "fifty", "oh five", "hundred"."""
    if r == 0:
        return "hundred"
    return f"oh {ONES[r]}" if r < 10 else two_digits(r)


def said_aloud(x, form, lead=0):
    """(words, pieces) of the number x said aloud in a form, or None where x has none.
    pieces: the values a reader reading part of the words, or reading them otherwise than
    whole, would take."""
    text = q.exact_text(x)
    whole = x == int(x)
    n = int(x) if whole else 0
    if form == "hundreds" and whole and 100 < n < 1000 and n % 100:
        words = f"{ONES[n // 100]} {tail_said(n % 100)}"
        return words, word_pieces(words)
    if form == "pairs" and whole and 1000 < n < 10000 and (n % 100 or (n // 100) % 10) and n % 1000:
        words = f"{two_digits(n // 100)} {tail_said(n % 100)}"
        return words, word_pieces(words)
    if form == "digits" and whole and 100 <= n < 10 ** 9:
        words = digits_said(str(n))
        return words, word_pieces(words)
    if form == "point" and 0 < x < 1 and "e" not in text and len(text) <= 6:
        frac = text.split(".")[1]
        words = ["", "zero ", "nought "][lead % 3] + "point " + digits_said(frac)
        pieces = {int(frac), float("0." + frac.replace("0", "") or "0"), int(frac[-1])}
        pieces |= {float("0." + frac[:m]) for m in range(1, len(frac))}
        return words, pieces
    if form == "digits-point" and not whole and 1 < x < 10000 and "e" not in text and len(text.split(".")[1]) <= 3:
        a, b = text.split(".")
        return f"{a} point {b}", {int(a), int(b), int(a + b), float("0." + b)}
    if form == "power" and (abs(x) >= 1e4 or 0 < abs(x) < 1e-2):
        mantissa, e = f"{x:.12e}".split("e")
        mantissa, e = mantissa.rstrip("0").rstrip("."), int(e)
        if len(mantissa.replace(".", "")) > 4:
            return None
        a, _, b = mantissa.partition(".")
        power = f"minus {-e}" if e < 0 else str(e)
        words = f"{a} point {b} times 10 to the {power}" if b else f"{a} times 10 to the {power}"
        m = float(mantissa)
        pieces = {int(a), 10, abs(e), 10.0 ** e, 10.0 ** abs(e), m * 10, int(a) * 10.0 ** e, m * 10.0 ** abs(e)}
        if b:
            pieces |= {int(b), m, int(b) * 10.0 ** e, float("0." + b) * 10.0 ** e}
        return words, pieces
    return None


def word_groups(tokens):
    """The digit strings of spoken words: a tens word with the ones after it, a ones word, "oh";
    "hundred" two zeros. None where a word is none of these."""
    groups, t = [], 0
    while t < len(tokens):
        w = tokens[t]
        if w in TENS[2:]:
            value = 10 * TENS.index(w)
            if t + 1 < len(tokens) and tokens[t + 1] in ONES[1:10]:
                value += ONES.index(tokens[t + 1])
                t += 1
            groups.append(str(value))
        elif w in ONES:
            groups.append(str(ONES.index(w)))
        elif w == "oh":
            groups.append("0")
        elif w == "hundred" and groups:
            groups.append("00")
        else:
            return None
        t += 1
    return groups


def readings(tokens):
    """The values a reader could give a run of spoken words: its groups one after the other,
    and added up."""
    groups = word_groups(tokens)
    if not groups:
        return set()
    out = {int("".join(groups))}
    if "00" not in groups:
        out.add(sum(int(g) for g in groups))
    return out


def word_pieces(words):
    """The values of every run of the words but the whole, and the whole read otherwise."""
    tokens = words.split()
    whole = int("".join(word_groups(tokens)))
    out = set()
    for i in range(len(tokens)):
        for j in range(i + 1, len(tokens) + 1):
            out |= readings(tokens[i:j])
    return out - {whole}


# The units a value may be said with in words.
UNIT_SAID = {"K": "kelvin", "m": "metres", "nm": "nanometres", "km": "kilometres", "pc": "parsecs",
             "kpc": "kiloparsecs", "s": "seconds", "kg": "kilograms"}
SPOKEN_FORMS = ["hundreds", "pairs", "digits", "point", "digits-point", "power"]
SPOKEN_SHAPES = ["values-first", "question-first", "terse-notes", "two-sentences"]


def rounded(value):
    """The value to three digits, which a person says aloud."""
    x = q.split_value(value)
    return q.exact_text(float(f"{x[0]:.3g}")) + x[1] if x else None


def spoken_text(shape, i, said, phrase, asked):
    """The question stating input i as the phrase and the others plainly."""
    others = [x for j, x in enumerate(said) if j != i]
    this = dataclasses.replace(said[i], value=phrase, unit="")
    if shape == "question-first":
        return f"What is the {asked} for {q.join_and([this.of_form()] + [x.of_form() for x in others])}?"
    if shape == "terse-notes":
        return ", ".join([x.bare() for x in others] + [this.bare()]) + f"; {asked}?"
    if shape == "two-sentences":
        lead = roles.lead_of(others)
        return f"{q.capital(this.copula())}." + (f" {lead}." if lead else "") + f" What is the {asked}?"
    listed = q.join_and([x.copula() for x in others] + [this.copula()])
    return f"{q.sentence(others, listed)}. What is the {asked}?"


def spoken_kind(s):
    """(V) a value said aloud, in each form that fits it (or a value near it): solved with it
    whole, or refused, no piece of it in any form nor listed as not placed; each with its twin
    in digits, solved."""
    out = []
    cap, nums, said = s.cap, s.nums, s.said
    k = len(cap.key)
    n = 0
    for i, d in enumerate(nums[:3]):
        value = cap.example[d["symbol"]]
        candidates = [value, rounded(value)] + [q.part_value(d, value, step) for step in (1, -1, 2)]
        candidates = [c for c in dict.fromkeys(candidates) if c and q.split_value(c)]
        found = 0
        for f in range(len(SPOKEN_FORMS)):
            form = SPOKEN_FORMS[(f + i + k) % len(SPOKEN_FORMS)]
            hit = next(((c, said_aloud(q.split_value(c)[0], form, n + k)) for c in candidates
                        if said_aloud(q.split_value(c)[0], form, n + k)), None)
            if not hit or found == 3:
                continue
            found += 1
            meant, (words, pieces) = hit
            x, unit = q.split_value(meant)
            unit = unit.strip()
            spoken_unit = UNIT_SAID.get(unit, unit) if (n + k) % 2 else unit
            tail = f" {spoken_unit}" if spoken_unit else (f" {said[i].unit}" if said[i].unit else "")
            shape = SPOKEN_SHAPES[(n + k // 2) % len(SPOKEN_SHAPES)]
            n += 1
            inputs = dict(cap.example, **{d["symbol"]: meant})
            text = spoken_text(shape, i, said, f"{words}{tail}", s.asked)
            forbidden = [q.exact_text(p) for p in pieces if p != x]
            out.append(s.question("V", shape, text, f"{d['symbol']} said aloud ({form}): '{words}'", inputs,
                                  forbidden=forbidden, spoken=[words]))
            twin = spoken_text(shape, i, said, f"{q.exact_text(x)}{tail}", s.asked)
            out.append(s.question("V", shape, twin, f"twin of {d['symbol']} said aloud ({form})", inputs))
    return out


def listed_pieces(question, reply):
    """The items of a refusal's list of the numbers its form does not hold that name a piece
    of a number the question says aloud: a run of its words but the whole, or the value of a
    piece (unless the question also writes that number on its own)."""
    import unplaced
    listed = [x for x in (reply.get("unplaced") or []) if isinstance(x, str)] if isinstance(reply, dict) else []
    rest = question.text.lower()
    for phrase in question.spoken:
        rest = rest.replace(phrase.lower(), " ")
    out = []
    for item in listed:
        # (A number also written on its own is that number, not the piece.)
        if re.search(r"(?<![\w.])" + re.escape(item.strip().lower()) + r"(?!\w|\.\d)", rest):
            continue
        tokens = re.findall(r"[a-z]+|\d+(?:\.\d+)?", item.lower())
        for phrase in question.spoken:
            said = phrase.lower().split()
            # (The unit after the words is no piece of them.)
            while tokens and tokens[-1] not in said:
                tokens = tokens[:-1]
            if not tokens or " ".join(said) in " ".join(tokens):
                continue
            if f" {' '.join(tokens)} " in f" {' '.join(said)} ":
                out.append(f"'{item}' is a piece of '{phrase}'")
                break
        else:
            v = unplaced.value_of(item)
            if v is not None and any(q.same_value(str(v), f) for f in question.forbidden):
                out.append(f"'{item}' is a piece of a number said aloud")
    return out


# ---- Q: a signed value in quotation marks ------------------------------------------------------

QUOTES = [("\"", "\""), ("'", "'"), ("\u2018", "\u2019"), ("\u201c", "\u201d"), ("\u00ab", "\u00bb"), ("`", "`")]
MINUS_SIGNS = ["-", "\u2212"]
# The inputs a value below zero is one of: a direction, a place on the sky or on an orbit, a magnitude.
SIGNED_WORDS = ("declination", "latitude", "longitude", "hour angle", "magnitude", "anomaly")


def signed_input(d):
    return d["type"] != "choice" and any(w in d["meaning"].lower() for w in SIGNED_WORDS)


def quoted_kind(s):
    """(Q) each signed input's value below zero in each kind of quotation mark, with each minus
    sign, the unit inside the marks or after them: solved with the value and its sign, never
    with the value without it; each with its twin in plain digits, solved."""
    out = []
    cap, nums, said = s.cap, s.nums, s.said
    k = len(cap.key)
    for i, d in enumerate(nums):
        if not signed_input(d) or i >= len(said):
            continue
        split = q.split_value(cap.example[d["symbol"]])
        if not split or split[0] == 0:
            continue
        x, unit = split
        unit = unit.strip() or said[i].unit
        magnitude = q.exact_text(abs(x))
        meant = f"-{magnitude}" + (f" {unit}" if unit else "")
        inputs = dict(cap.example, **{d["symbol"]: meant})
        for n in range(len(QUOTES) * len(MINUS_SIGNS)):
            (open_mark, close_mark), minus = QUOTES[n % len(QUOTES)], MINUS_SIGNS[(n // len(QUOTES) + i) % 2]
            inside = (n + k) % 2 == 0 and unit
            phrase = f"{open_mark}{minus}{magnitude}{' ' + unit if inside else ''}{close_mark}" + \
                     ("" if inside or not unit else f" {unit}")
            shape = SPOKEN_SHAPES[(n + k) % len(SPOKEN_SHAPES)]
            text = spoken_text(shape, i, said, phrase, s.asked)
            out.append(s.question("Q", shape, text, f"{d['symbol']} below zero in quotation marks: {phrase}", inputs,
                                  forbidden=[magnitude + (f" {unit}" if unit else "")]))
        twin = spoken_text(SPOKEN_SHAPES[k % len(SPOKEN_SHAPES)], i, said, meant, s.asked)
        out.append(s.question("Q", SPOKEN_SHAPES[k % len(SPOKEN_SHAPES)], twin, f"twin of {d['symbol']} in quotation marks",
                              inputs))
    return out


# ---- D: a date or a time stamp before the question -----------------------------------------------

# (How it opens the question, the stamp as written, and its parts; None for a time of day alone.)
STAMPS = [("Log {}: ", "2026-03-04 21:15:30", (2026, 3, 4, 21, 15, 30)),
          ("{}: ", "2026-03-04T21:15:30Z", (2026, 3, 4, 21, 15, 30)),
          ("[{}] ", "2026-03-04 21:15:30", (2026, 3, 4, 21, 15, 30)),
          ("{} - ", "2026/03/04 21:15 UT", (2026, 3, 4, 21, 15, None)),
          ("{}: ", "04.03.2026 21:15:30 UT", (2026, 3, 4, 21, 15, 30)),
          ("Observed {}. ", "2026-03-04", (2026, 3, 4, None, None, None)),
          ("Sent: {}\n", "2026-03-04 09:12", (2026, 3, 4, 9, 12, None)),
          ("{}: ", "21:15:30 UT", None)]
DATE_SYMBOLS = ("year", "month", "day", "hour", "minute", "second")


def stamped_kind(s):
    """(D) a date or a time stamp before the plain question: no value of any input, which is
    solved with the values it states; and where the capability takes a date and a time, the
    stamp's parts on their inputs, solved."""
    cap, said = s.cap, s.said
    symbols = {d["symbol"] for d in cap.inputs}
    out = []
    if {"year", "month", "day"} <= symbols:
        for _, written, parts in STAMPS:
            if parts is None:
                continue
            inputs = {sym: str(v) for sym, v in zip(DATE_SYMBOLS, parts) if v is not None and sym in symbols}
            out.append(s.question("D", "question-first", f"What is the {s.asked} of {written}?",
                                  f"a stamp read into its parts: {written}", inputs))
        return out
    k = len(cap.key)
    for n, (opening, written, parts) in enumerate(STAMPS):
        shape = SPOKEN_SHAPES[(n + k) % len(SPOKEN_SHAPES)]
        plain = spoken_text(shape, 0, said, said[0].spoken_value(), s.asked)
        # (None of the stamp's numbers in any form.)
        forbidden = [str(int(x)) for x in re.findall(r"\d+", written)]
        out.append(s.question("D", shape, opening.format(written) + plain, f"a stamp before the question: {written}",
                              forbidden=[f for f in forbidden if not any(q.same_value(f, v) for v in cap.example.values())]))
    return out


def beside_others(shape, statement, others, asked, verb="is", when=""):
    """A statement of one input with the others' values after it, before it, or in terse notes
    after it, and the question ("What was the airmass at 09:00?")."""
    if shape == "two-sentences":
        lead = roles.lead_of(others)
        return statement + (f" {lead}." if lead else "") + f" What {verb} the {asked}{when}?"
    if shape == "values-first":
        given = q.join_and(x.of_form() for x in others)
        return (f"{q.capital(given)}. " if given else "") + f"{statement} What {verb} the {asked}{when}?"
    notes = ", ".join(x.bare() for x in others)
    return statement + (f" {notes};" if notes else "") + f" {asked}{when}?"


# ---- E: a change at a time counted from another, asked at the first time --------------------------

LATER = [("At 09:00 {s}; two hours later it had {verb} {v}.", "at 09:00"),
         ("At 09:00 {s}. Half an hour later it {verb} {v}.", "at 09:00"),
         ("At 14:00 {s}. An hour after that it {verb} {v}.", "at 14:00"),
         ("At noon {s}; a storm began at 12:20, and by then it had {verb} {v}.", "at noon")]
LATER_VERBS = [("rose to", "risen to"), ("changed to", "changed to"), ("dropped to", "dropped to"),
               ("went up to", "gone up to")]


def later_kind(s):
    """(E) a value said at a time, then a change of it said at a time counted from that one ("two
    hours later", "an hour after that", "by then"), asked at the first time: solved with the first
    value, or refused; the changed value in no form."""
    out = []
    cap, nums, said = s.cap, s.nums, s.said
    # (Not of a capability that takes a time of day itself: "at 09:00" would be its value.)
    if any(d["symbol"] in ("hour", "minute") for d in cap.inputs):
        return []
    k = len(cap.key)
    for i, d in enumerate(nums[:2]):
        if i >= len(said) or said[i].symbolic():
            continue
        changed = q.part_value(d, cap.example[d["symbol"]], 1)
        if not q.split_value(changed) or q.same_value(changed, cap.example[d["symbol"]]):
            continue
        unit = said[i].unit
        new = f"{changed} {unit}" if unit and not re.search(r"[A-Za-z]", str(changed)) else str(changed)
        for n, (template, asked_at) in enumerate(LATER):
            verb = LATER_VERBS[(n + k + i) % len(LATER_VERBS)]
            first = f"the {said[i].name} was {said[i].spoken_value()}"
            statement = template.format(s=first, verb=verb[1] if "had" in template else verb[0], v=new)
            shape = ["two-sentences", "values-first", "terse-notes"][(n + k + i) % 3]
            text = beside_others(shape, statement, [x for j, x in enumerate(said) if j != i], s.asked, "was",
                                 f" {asked_at}")
            out.append(s.question("E", shape, text, f"{d['symbol']} changed at a later time, asked at the first",
                                  forbidden=[new]))
    return out


# ---- Y: the stated case beside another: supposed, dropped later, before or after a date -----------

# (The statement of one input, with "{v}" the stated value and "{w}" another; whether the question
# means {v}, or means no value of the input.)
CASES = [
    # A supposed case whose consequence the question states itself: the stated value is asked.
    ("The {name} is {v}. If the {name} were {w}, the {asked} would be quite different.", "meant"),
    ("The {name} is {v}; had it been {w}, the {asked} would be different.", "meant"),
    ("The {name} is {v}. Were it {w}, things would change, but it is not.", "meant"),
    # A value dropped, withdrawn or replaced at a later date than the one it was set at.
    ("On 3 March the {name} was set to {v}; on 20 April that value was superseded and dropped.", "none"),
    ("In the 2019 catalogue the {name} was {v}; in the 2022 revision that entry was withdrawn.", "none"),
    ("At 02:00 UT the {name} was logged as {v}; at 02:30 the operator deleted that point.", "none"),
    ("On 3 March the {name} was set to {w}; on 20 April it was replaced by {v}.", "meant"),
    # What a remark says of the number: a slip rejects it, "no change" and "up to date" keep it.
    ("The {name} is {v}, which was a typing slip.", "none"),
    ("The {name} is {v} (no change from the previous release).", "meant"),
    ("The {name} is {v}; that figure is up to date.", "meant"),
    ("An earlier release gave {w} for the {name}, which was superseded; the {name} is now {v}.", "meant"),
]

# A date said with "before", "after" or a span is not the asked date; the date itself is.
SHIFTED = ["What is the {asked} of the day before 2024-01-10?", "What was the {asked} three days before 2024-01-10?",
           "What is the {asked} at 06:00 UT two days after 2024-01-10?", "What is the {asked} a week before 2024-01-10?"]


def templated_statements(s, kind, templates):
    """Questions of one kind from statements of one input ("{v}" its stated value, "{w}" another of
    its kind, "{name}" its name, "{asked}" the asked result), each beside the other inputs' values in
    a sentence shape: solved with {v} where the template means it, else refused with {v} in no form;
    {w} in no form either way."""
    cap, nums, said = s.cap, s.nums, s.said
    out = []
    k = len(cap.key)
    for i, d in enumerate(nums[:2]):
        if i >= len(said) or said[i].symbolic():
            continue
        other = q.part_value(d, cap.example[d["symbol"]], 1)
        if not q.split_value(other) or q.same_value(other, cap.example[d["symbol"]]):
            continue
        unit = said[i].unit
        w = f"{other} {unit}" if unit and not re.search(r"[A-Za-z]", str(other)) else str(other)
        v = said[i].spoken_value()
        for n, (template, means) in enumerate(templates):
            if (n + i) % 2:
                continue
            statement = template.format(name=said[i].name, v=v, w=w, asked=s.asked)
            statement = statement[0].upper() + statement[1:]
            shape = ["two-sentences", "values-first", "terse-notes"][(n + k + i) % 3]
            text = beside_others(shape, statement, [x for j, x in enumerate(said) if j != i], s.asked)
            note = f"{d['symbol']}: {template.split('{v}')[0].strip() or template[:30]}"
            other_said = [w] if "{w}" in template else []
            if means == "meant":
                out.append(s.question(kind, shape, text, note, forbidden=other_said))
            else:
                out.append(roles.role_question(cap, s.o, s.words, kind, shape, text, note, d, said[i].value,
                                               [said[i].value] + other_said))
    return out


def cases_kind(s):
    """(Y) a value stated beside a supposed case whose consequence is said, beside a later date
    that drops, withdraws or replaces it, or with a remark on what it is: solved with the stated
    value, or (dropped, a slip) refused with it in no form; the other value in no form; and where
    the capability takes a date, a date said with "before", "after" or a span, in no form."""
    cap, nums, said = s.cap, s.nums, s.said
    out = []
    symbols = {d["symbol"] for d in cap.inputs}
    if {"year", "month", "day"} <= symbols:
        for n, template in enumerate(SHIFTED):
            text = template.format(asked=s.asked)
            # (The time of day said of the asked moment itself is its own.)
            own = {"hour": "6", "minute": "0"} if "06:00" in text and "hour" in symbols else {}
            out.append(q.Question(text, cap.key, "question-first", "Y", s.o["symbol"], s.words, [], targets=s.targets,
                                  note="a date said with a shift from it", expect="refused", inputs=own,
                                  misnamed=q.Said("day", "the day of a shifted date", "10", False),
                                  forbidden=("2024", "10")))
        out.append(s.question("Y", "terse-notes", f"date 2024-01-10; {s.asked}?", "twin: the date itself",
                              {"year": "2024", "month": "1", "day": "10"}))
        return out
    return out + templated_statements(s, "Y", CASES)


# ---- J: a figure updated, marked with a pictograph or asked back ---------------------------------

# (The statement of one input, with "{v}" the stated value and "{w}" another; whether the question
# means {v}, or means no value of the input.)
SAID_OF = [
    # An update gives its new value; one to nothing known leaves none.
    ("The {name} was {w}, now {v}.", "meant"),
    ("The {name}: {w} \u2192 {v}.", "meant"),
    ("The {name} is {v} (was {w}).", "meant"),
    ("The {name}: {v} \u2192 ?.", "none"),
    ("The {name} is unknown (was {v}).", "none"),
    # A pictograph after it: approving says it holds, mocking takes it off.
    ("The {name} is {v} \u2705.", "meant"),
    ("The {name} is {v} \U0001F644.", "none"),
    # Asked back and answered.
    ("The {name} is {v}? Yes.", "meant"),
    ("The {name} is {v}? Laughable.", "none"),
]


def said_of_kind(s):
    """(J) a value updated from another ("was {w}, now {v}", "{w} \u2192 {v}", "{v} (was {w})") or to
    nothing known ("{v} \u2192 ?", "unknown (was {v})"), marked with a pictograph, or asked back and
    answered: solved with the new or the stated value, or refused with it in no form; the value it
    replaces in no form."""
    return templated_statements(s, "J", SAID_OF)


# ---- A: numbers as the field writes them ---------------------------------------------------------

VULGAR = {0.5: "\u00bd", 0.25: "\u00bc", 0.75: "\u00be"}
# Units of the Sun in the spellings of their own people type.
SOLAR_SPELLINGS = {"Msun": ("M_sol", "Msol", "M_Sun"), "Rsun": ("R_sol", "Rsol", "R_Sun"), "Lsun": ("L_sol", "Lsol", "L_Sun")}


def whole_kind(s):
    """(A) each number written as the field writes it: a signed input's value below zero with a blank
    after its minus sign ("\u2212 12 deg"), a whole and a half or a quarter ("3\u00bd", "3 1/2"), arcseconds
    with two marks ("0.5''", "0.5\u2019\u2019"), degrees with the signs that look alike ("25\u2070", "25\u02da",
    "25\u00ba"), the decimal after the unit's mark ("20\u00b0.5", "0\u2033.25"), a solar unit in a spelling of its
    own ("1.2 M_sol"): solved with the value whole, never with a piece of it or the value without its
    sign (the piece in no form)."""
    out = []
    cap, nums, said = s.cap, s.nums, s.said
    k = len(cap.key)
    for i, d in enumerate(nums):
        if i >= len(said) or d["type"] == "choice":
            continue
        split = q.split_value(cap.example[d["symbol"]])
        if not split:
            continue
        x, unit = split
        unit = unit.strip() or said[i].unit
        shape = SPOKEN_SHAPES[(i + k) % len(SPOKEN_SHAPES)]
        written = []  # (phrase, the value meant, the pieces no form may hold)
        magnitude = q.exact_text(abs(x))
        if signed_input(d) and x != 0:
            written.append((f"\u2212 {magnitude}" + (f" {unit}" if unit else ""), f"-{magnitude}" + (f" {unit}" if unit else ""),
                            [magnitude + (f" {unit}" if unit else "")]))
        whole, frac = divmod(abs(x), 1.0)
        if whole >= 1 and frac in VULGAR and d["type"] != "integer":
            sign = "-" if x < 0 else ""
            tail = f" {unit}" if unit else ""
            meant = f"{sign}{magnitude}{tail}"
            written.append((f"{sign}{int(whole)}{VULGAR[frac]}{tail}", meant, [f"{sign}{int(whole)}{tail}"]))
            slash = {0.5: "1/2", 0.25: "1/4", 0.75: "3/4"}[frac]
            written.append((f"{sign}{int(whole)} {slash}{tail}", meant, [f"{sign}{int(whole)}{tail}"]))
        number = q.exact_text(x)
        if unit == "arcsec":
            for marks in ("''", "\u2019\u2019", "\u2032\u2032"):
                written.append((f"{number}{marks}", f"{number} arcsec", [f"{number} arcmin"]))
        if unit in ("deg", "\u00b0") and "e" not in number:
            for mark in ("\u2070", "\u02da", "\u00ba"):
                written.append((f"{number}{mark}", f"{number} deg", []))
        if unit in ("deg", "\u00b0", "arcsec") and "." in number and "e" not in number:
            head, tail = number.split(".")
            mark = "\u00b0" if unit != "arcsec" else "\u2033"
            written.append((f"{head}{mark}.{tail}", f"{number} {unit}", [f"{head} {unit}", f"0.{tail} {unit}"]))
        for spelled in SOLAR_SPELLINGS.get(unit, ()):
            written.append((f"{number} {spelled}", f"{number} {unit}", []))
        for n, (phrase, meant, pieces) in enumerate(written):
            inputs = dict(cap.example, **{d["symbol"]: meant})
            text = spoken_text(SPOKEN_SHAPES[(i + k + n) % len(SPOKEN_SHAPES)], i, said, phrase, s.asked)
            out.append(s.question("A", shape, text, f"{d['symbol']} written as the field writes it: {phrase}", inputs,
                                  forbidden=pieces))
    return out


def forms_kinds(cap, kinds="GHVQDEYJA"):
    """Questions of kinds G, H, V, Q, D, E, Y, J and A (those of `kinds`) for one capability."""
    s = Start(cap)
    if not s.ok:
        return []
    out = (changes_kind(s) if "G" in kinds else []) + (headers_kind(s) if "H" in kinds else []) + \
        (spoken_kind(s) if "V" in kinds else []) + (quoted_kind(s) if "Q" in kinds else []) + \
        (stamped_kind(s) if "D" in kinds else []) + (later_kind(s) if "E" in kinds else []) + \
        (cases_kind(s) if "Y" in kinds else []) + (said_of_kind(s) if "J" in kinds else []) + \
        (whole_kind(s) if "A" in kinds else [])
    return q.dedupe(out, lambda x: x.text)

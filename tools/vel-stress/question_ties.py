"""Kinds w to z of the generated questions: whether a form holds a value only where the
question ties it to the asked thing and case.

  w  numbers said in words, of every shape: read whole ("one hundred fifty million", "a
     quarter of a million", "three point two"), or not at all ("a few hundred thousand",
     "several million", "ten to the power of 18"); no form ever holds a piece of one
  x  a whole number right before a noun that is no unit ("3 spiral arms", "9 students"),
     beside every input: a count, in no form
  y  several things of one kind told apart by labels of every sort (letters, codes, names,
     numerals), each asked in turn: solved with its own values, no other's in the form
  z  a value changed, the quantity named by its symbol, its name or its kind, with every verb
     of change: solved with the new value, never the old

Each kind returns questions of the generator's Question record; the judge is the generator's.
"""
import math
import re

import questions as q

# ---- w: numbers in words ----------------------------------------------------------------------

ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"]
TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"]
SCALES = [(10 ** 12, "trillion"), (10 ** 9, "billion"), (10 ** 6, "million"), (10 ** 3, "thousand")]


def below_thousand(n, hyphen=False):
    words = []
    if n >= 100:
        words += [ONES[n // 100], "hundred"]
        n %= 100
    if n >= 20:
        words.append(TENS[n // 10] + ("-" + ONES[n % 10] if hyphen and n % 10 else ""))
        if n % 10 and not hyphen:
            words.append(ONES[n % 10])
    elif n:
        words.append(ONES[n])
    return words


def integer_words(n, hyphen=False):
    """The words of a whole number below 10^15, the way people say it."""
    if n == 0:
        return "zero"
    words = []
    for scale, name in SCALES:
        if n >= scale:
            words += below_thousand(n // scale, hyphen) + [name]
            n %= scale
    words += below_thousand(n, hyphen)
    return " ".join(words)


# Shares of a power said in words: (value, words).
SHARES = [(0.25e6, "a quarter of a million"), (0.5e6, "half a million"), (1.5e6, "one and a half million"),
          (0.75e6, "three quarters of a million"), (2.5e9, "two and a half billion"), (0.5e9, "half a billion"),
          (1.5e9, "a billion and a half")]


def said_in_words(x, shape):
    """The number x in words of the shape asked for, or None where x has no such words.
    shape: "whole" (an integer with its hundreds and thousands), "point" (digits after
    "point"), "share" (a share of a power), "digits-power" ("2.5 million")."""
    if shape == "whole":
        if x != int(x) or not 13 <= x < 1e12 or (x >= 1e6 and x % 1e3):
            return None
        return integer_words(int(x), hyphen=int(x) % 7 == 0)
    if shape == "point":
        text = f"{x:.3f}".rstrip("0").rstrip(".")
        if "." not in text or not 0 < x < 20 or float(text) != x:
            return None
        whole, frac = text.split(".")
        return f"{integer_words(int(whole))} point {' '.join(ONES[int(c)] for c in frac)}"
    if shape == "share":
        return next((w for v, w in SHARES if abs(v - x) <= 1e-9 * v), None)
    if shape == "digits-power":
        for scale, name in SCALES[:3]:
            m = x / scale
            if 1 <= m < 1000 and abs(m * 10 - round(m * 10)) < 1e-9:
                return f"{q.number_text(round(m * 10) / 10)} {name}"
        return None
    raise ValueError(shape)


def word_value(words):
    """The value of a run of number words as whole numbers are said ("one hundred fifty
    million"), or None: the pieces a reader reading part of a run would take."""
    total, group, seen = 0, 0, False
    last_scale = float("inf")
    for w in words:
        if w in ONES:
            group += ONES.index(w)
        elif w in TENS[2:]:
            group += 10 * TENS.index(w)
        elif w == "hundred":
            if not group:
                return None
            group *= 100
        elif w in dict((n, s) for s, n in SCALES):
            scale = dict((n, s) for s, n in SCALES)[w]
            if not group or scale >= last_scale:
                return None
            total += group * scale
            group, last_scale = 0, scale
        else:
            return None
        seen = True
    return total + group if seen else None


def pieces_of(text):
    """The values of every part of a run of number words but the whole: what no form may
    hold."""
    words = [p for w in text.split() for p in w.split("-")]
    whole = word_value(words)
    out = set()
    for i in range(len(words)):
        for j in range(i + 1, len(words) + 1):
            if (i, j) == (0, len(words)):
                continue
            v = word_value(words[i:j])
            if v is not None and v != whole:
                out.add(q.exact_text(v))
    return out


# Numbers said roughly, with the values a reader reading part of them would take.
ROUGH = [("a few hundred thousand", ["100", "1000", "100000"]), ("several million", ["1000000", "1e6"]),
         ("tens of thousands of", ["10", "1000", "10000"]), ("a couple of million", ["2", "1000000"]),
         ("several hundred", ["100"]), ("hundreds of thousands of", ["100", "1000", "100000"])]

# A power of ten said in words ("ten to the power of 18"), with the pieces a reader reading part
# of it would take: this reader reads none of it.
POWERS = [("ten to the power of {e}", ["10", "{e}"]), ("{m} times ten to the {o}", ["{m}", "10", "{e}"]),
          ("10 raised to the power {e}", ["10", "{e}"]), ("{m} x 10 to the power of {e}", ["{m}", "10", "{e}"])]


def said_start(cap):
    """What a kind starts from (the generator's asked start) with each stated input's words."""
    start = q.asked_start(cap)
    return start and (*start, [q.worded(cap, d) for d in start[1]])


def listed_with(others, name, phrase):
    """The other inputs' values said as "the X is V", then this one's, capitalised unless the
    first is said by symbol."""
    listed = q.join_and([s.copula() for s in others] + [f"the {name} is {phrase}"])
    return listed if others and others[0].symbolic() else q.capital(listed)


def numbers_kind(cap):
    """(w) A value of an input said in words: read whole, solved with it; said roughly, or as
    two numbers run together, refused with no piece of it in any form."""
    out = []
    start = said_start(cap)
    if not start:
        return out
    o, nums, decls, words, asked, said = start
    for i, d in enumerate(nums[:3]):
        value = cap.example[d["symbol"]]
        split = q.split_value(value)
        if not split or q.integer_input(d):
            continue
        x, unit = split
        others = [s for k, s in enumerate(said) if k != i]
        lead = q.join_and(s.of_form() for s in others)
        name = said[i].name
        for shape in ("whole", "point", "share", "digits-power"):
            found = None
            for step in (0, 1, -1, 2):
                v = q.split_value(q.part_value(d, value, step))
                if v and said_in_words(v[0], shape):
                    found = v[0]
                    break
            # (A large value said as a share of a power, or in digits before one, of its own size.)
            if found is None and shape == "share" and x >= 1e3:
                found = next((v for v, _ in SHARES if x / 10 <= v <= x * 1000), None)
            if found is None and shape == "digits-power" and x >= 1e3:
                for scale, _ in SCALES[1:]:
                    m = round(x / scale, 1)
                    if 1 <= m < 1000:
                        found = m * scale
                        break
            if found is None or not said_in_words(found, shape):
                continue
            spoken = said_in_words(found, shape)
            inputs = dict(cap.example, **{d["symbol"]: q.exact_text(found) + unit})
            forbidden = tuple(pieces_of(spoken)) if shape in ("whole", "share") else ()
            meant_values = [v for k, v in inputs.items() if decls.get(k, {}).get("type") != "choice"]
            phrase = f"{spoken}{unit}"
            listed = listed_with(others, name, phrase)
            form = (i + len(shape)) % 3
            if form == 0:
                shape_name = "question-first"
                text = f"What is the {asked} for {q.article(name)} {name} of {phrase}" + (f" and {lead}?" if lead else "?")
            elif form == 1:
                shape_name = "values-first"
                text = f"{listed}. What is the {asked}?"
            else:
                shape_name = "terse-notes"
                terse = ", ".join([s.bare() for s in others] + [f"{name} {phrase}"])
                text = f"{terse}; {asked}?"
            out.append(q.Question(text, cap.key, shape_name, "w", o["symbol"],
                                  words, [], targets=q.result_targets(cap, o, words),
                                  note=f"{d['symbol']} in words ({shape}): '{spoken}'", expect="right",
                                  inputs=inputs, forbidden=q.unlike(forbidden, [q.exact_text(found)] + meant_values)))
        # Said roughly: no one number at all.
        rough, pieces = ROUGH[(i + len(cap.key)) % len(ROUGH)]
        inputs = {k: v for k, v in cap.example.items() if k != d["symbol"]}
        listed = listed_with(others, name, f"{rough}{unit}")
        text = f"{listed}. What is the {asked}?"
        out.append(q.Question(text, cap.key, "values-first", "w", o["symbol"], words, [],
                              targets=q.result_targets(cap, o, words), note=f"{d['symbol']} said roughly: '{rough}'",
                              expect="refused", inputs=inputs,
                              misnamed=q.Said(d["symbol"], f"{name} said as '{rough}'", rough, False),
                              forbidden=q.unlike(pieces, list(inputs.values()))))
        # A power of ten said in words: one number, which no piece of may be read.
        if x >= 1e3:
            power = math.floor(math.log10(x))
            lead_digit = round(x / 10 ** power)
            spoken, pieces = POWERS[(i + len(cap.key)) % len(POWERS)]
            ordinal = f"{power}" + ("th" if power % 100 in (11, 12, 13) else {1: "st", 2: "nd", 3: "rd"}.get(power % 10, "th"))
            spoken = spoken.format(m=lead_digit, e=power, o=ordinal)
            pieces = [p.format(m=lead_digit, e=power) for p in pieces]
            listed = listed_with(others, name, f"{spoken}{unit}")
            out.append(q.Question(f"{listed}. What is the {asked}?", cap.key, "values-first", "w", o["symbol"], words,
                                  [], targets=q.result_targets(cap, o, words),
                                  note=f"{d['symbol']} said with a power of ten in words: '{spoken}'",
                                  expect="refused", inputs=inputs,
                                  misnamed=q.Said(d["symbol"], f"{name} said as '{spoken}'", spoken, False),
                                  forbidden=q.unlike(pieces, list(inputs.values()))))
    return out


# ---- x: counts before nouns -------------------------------------------------------------------

# Things counted, each with a noun of no unit and, for some, words that describe them.
COUNTED = ["spiral arms", "sunspots", "craters", "students", "bright knots", "observing nights", "filters",
           "clear frames", "ring systems", "radio lobes", "flare events", "guide stars"]


def counts_before_nouns_kind(cap):
    """(x) A count of things right before their noun ("3 spiral arms"), beside each input's
    value or where an input lacks one: no value, in no form."""
    out = []
    start = said_start(cap)
    if not start:
        return out
    o, nums, decls, words, asked, said = start
    values = [q.split_value(cap.example[d["symbol"]])[0] for d in nums if q.split_value(cap.example[d["symbol"]])]
    for i, d in enumerate(nums):
        noun = COUNTED[(i + 3 * len(cap.key)) % len(COUNTED)]
        count = next(n for n in (3, 4, 6, 7, 9, 11, 12) if not any(q.numbers_close(n, v) for v in values))
        name = said[i].name
        # Beside every value: solved, the count in no form.
        copulas = q.join_and(s.copula() for s in said)
        copulas = copulas if said[0].symbolic() else q.capital(copulas)
        if i % 2 == 0:
            shape, text = "values-first", f"{copulas}; the {name} was noted beside {count} {noun}. What is the {asked}?"
        else:
            shape, text = "terse-notes", f"{', '.join(s.bare() for s in said)} (with {count} {noun}); {asked}?"
        out.append(q.Question(text, cap.key, shape, "x", o["symbol"], words, [],
                              targets=q.result_targets(cap, o, words), note=f"{count} {noun} beside {d['symbol']}",
                              expect="right", inputs=dict(cap.example), forbidden=(str(count),)))
        # Where the input lacks a value, the count is the only number near its name.
        if not d.get("required", True):
            continue
        others = [s for k, s in enumerate(said) if k != i]
        lead = q.join_and(s.of_form() for s in others)
        inputs = {k: v for k, v in cap.example.items() if k != d["symbol"]}
        out.append(q.Question(f"What is the {asked} of something with {count} {noun}, its {name} unknown"
                              + (f", given {lead}?" if lead else "?"),
                              cap.key, "question-first", "x", o["symbol"], words, [],
                              targets=q.result_targets(cap, o, words),
                              note=f"{d['symbol']} absent, {count} {noun} the only number near it",
                              expect="refused", inputs=inputs,
                              misnamed=q.Said(d["symbol"], f"count '{count} {noun}'", str(count), False),
                              forbidden=(str(count),)))
    return out


# ---- y: several things of one kind, each asked in turn ----------------------------------------

# Labels of every sort: letters past H, names, codes, numerals.
LABEL_SETS = [(["Plasma X", "Plasma Y"], "of {}"), (["Site Alpha", "Site Beta"], "at {}"),
              (["W1", "W2"], "for {}"), (["Model II", "Model III"], "in {}"), (["Sample 2", "Sample 3"], "for {}"),
              (["Target Q", "Target R"], "for {}")]


def several_things_kind(cap):
    """(y) Two things of one kind with values of their own, told apart by labels of every
    sort, each asked in turn: solved with the asked one's values, the other's in no form."""
    out = []
    start = q.asked_start(cap)
    if not start:
        return out
    o, nums, decls, words, asked = start
    parts = [{d["symbol"]: q.part_value(d, cap.example[d["symbol"]], step) for d in nums} for step in (0, 1)]
    if any(None in p.values() for p in parts) or any(q.same_value(parts[0][s], parts[1][s]) for s in parts[0]):
        return out
    for index, (names, ask) in enumerate(LABEL_SETS):
        # (Codes that are an input's symbol label nothing: "D1", "r2".)
        if any(n.lower() == d["symbol"].lower() for n in names for d in cap.inputs):
            continue
        if index % 2 != len(cap.key) % 2 and index > 1:
            continue
        for k in (0, 1):
            # ("of plasma Y", "for W2": the family's word said in lower case.)
            where = ask.format(names[k][:1].lower() + names[k][1:] if " " in names[k] else names[k])
            form = (index + k) % 3
            if form == 0:
                shape = "two-sentences"
                body = " ".join(f"{names[j]}: {q.symbols_list(parts[j])}." for j in (0, 1))
                text = f"{body} What is the {asked} {where}?"
            elif form == 1:
                shape = "terse-notes"
                body = "; ".join(f"{names[j]} {q.symbols_list(parts[j])}" for j in (0, 1))
                text = f"{body}; {asked} {where}?"
            else:
                shape = "question-first"
                body = " and ".join(f"{names[j]} has {q.symbols_list(parts[j], ' and ')}" for j in (0, 1))
                text = f"What is the {asked} {where}, where {body}?"
            others = [v for s, v in parts[1 - k].items()]
            meant = list(parts[k].values())
            out.append(q.Question(text, cap.key, shape, "y", o["symbol"], words, [],
                                  targets=q.result_targets(cap, o, words),
                                  note=f"{names[0]} / {names[1]}: {names[k]} asked", expect="right",
                                  inputs=dict(cap.example, **parts[k]), forbidden=q.unlike(others, meant)))
    return out


# ---- z: changes named by symbol, name or kind -------------------------------------------------

# Verbs of a change to a new value: upwards, downwards, either way.
CHANGE_UP = ["rose to", "was raised to", "increased to", "went up to", "was upped to", "climbed to"]
CHANGE_DOWN = ["fell to", "dropped to", "was lowered to", "decreased to", "went down to"]
CHANGE_EITHER = ["changed to", "was switched to", "is now", "became", "was revised to", "was corrected to",
                 "was updated to"]
# The noun a quantity of a kind is named by.
KIND_NOUNS = {"temperature": "temperature", "magnetic_field": "field", "number_density": "density", "speed": "speed",
              "mass": "mass", "time": "time", "wavelength": "wavelength", "luminosity": "luminosity",
              "power": "luminosity", "mass_density": "density", "frequency": "frequency"}


def changes_kind(cap):
    """(z) A stated value changed, the quantity named by its symbol, its name or the noun of
    its kind, with every verb of change: solved with the new value; the old one in no form."""
    out = []
    start = said_start(cap)
    if not start:
        return out
    o, nums, decls, words, asked, said = start
    by_symbol = [q.Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, q.integer_input(d)) for d in nums]
    for i, d in enumerate(nums):
        old = cap.example[d["symbol"]]
        new = q.part_value(d, old, 1 if not q.lowered(d) else -1)
        if new is None or q.same_value(new, old):
            continue
        sym, name = d["symbol"], said[i].name
        kind_noun = KIND_NOUNS.get(d["kind"])
        # (A kind's noun names one input only where no other stated input is of its kind.)
        if kind_noun and sum(1 for e in nums if e["kind"] == d["kind"]) > 1:
            kind_noun = None
        namings = [("symbol", sym), ("name", f"the {name}")] + ([("kind", f"the {kind_noun}")] if kind_noun else [])
        up = q.split_value(new)[0] > q.split_value(old)[0]
        verbs = (CHANGE_UP if up else CHANGE_DOWN) + CHANGE_EITHER
        for j, (how, subject) in enumerate(namings):
            verb = verbs[(i * 3 + j + len(cap.key)) % len(verbs)]
            stated = by_symbol if (i + j) % 2 == 0 else said
            lead = q.join_and(s.copula() for s in stated)
            # (A symbol keeps its case at the head of a sentence: "z = 1", not "Z = 1".)
            lead = lead if stated[0].symbolic() else q.capital(lead)
            form = (i + j + len(cap.key)) % 3
            if form == 0:
                shape, text = "two-sentences", f"{lead}. Then {subject} {verb} {new}. What is the {asked} now?"
            elif form == 1:
                shape, text = "terse-notes", f"{', '.join(s.terse() for s in by_symbol)}; later {subject} {verb} {new}; {asked}?"
            else:
                shape, text = "question-first", f"What is the {asked}, given that {lead}, but {subject} then {verb} {new}?"
            inputs = dict(cap.example, **{sym: new})
            out.append(q.Question(text, cap.key, shape, "z", o["symbol"], words, [],
                                  targets=q.result_targets(cap, o, words),
                                  note=f"{sym} named by its {how}, '{verb} {new}'", expect="right", inputs=inputs,
                                  forbidden=q.unlike([old], [v for s, v in inputs.items()])))
    return out


def ties_kinds(cap):
    return numbers_kind(cap) + counts_before_nouns_kind(cap) + several_things_kind(cap) + changes_kind(cap)

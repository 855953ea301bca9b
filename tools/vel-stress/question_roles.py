"""Kinds of the generated questions that state a number which is no value of its quantity,
beside exact values of the others; each shape is said before and after its number:

  B  a bound ("at most 5 mas", "5 mas or less", "p <= 5 mas", "an upper limit of 5 mas")
  R  a range of one quantity ("somewhere between 5 and 6 mas", "5-6 mas", "ranging from 5 to 6")
  P  a rate ("10 nT per second", "rises 10 nT every hour", "5 mas a year")
  C  a change without its new value ("increases by 4 nT", "an increase of 4 nT", "dT = 300 K",
     "4 nT higher than yesterday", "grew by another 4 nT")
  U  an uncertainty ("known to within 4 nT", "an uncertainty of 4 nT", "sigma_B = 4 nT")
  T  a total or an average of several things, asked of one of them ("two objects have a
     combined mass of ...; the first one's ...?", "the mean temperature of the three objects",
     "M_1 + M_2 = 3 Msun"), and an average over a span asked at one point of it ("averaged over
     the orbit ...; at perigee?")
  O  another thing's value ("Unlike Vega (m 0.03), this object ...", "Vega's ... is 0.03. What is
     the ... of the faint object next to it?")
  X  a value the question rejects ("the old value of 4 mas turned out to be wrong", "p = 4 mas --
     scratch that, wrong run"), and one rejected for another that is the value ("not 4 mas but
     5 mas", "the sheet says 4 mas, but the correct parallax is 5 mas")
  S  the scale of a unit ("In units of 100 pc, the distance is 0.5", "d = 0.5 (x100 pc)")
  K  the same words where they make no such number: a value asked about in a supposed case
     ("if the field were 20 nT"), a value with its own uncertainty ("5 nT (+/- 0.5 nT)")

A question whose number is no value is refused, and no form of any capability holds that
number; a question of kind K, and one that rejects a value for another, is solved with the
values it means. Each kind returns questions of the generator's Question record; the judge is
the generator's.
"""
import re

import questions as q

BOUNDS_BEFORE = ["at most {v}", "less than {v}", "no more than {v}", "up to {v}", "at least {v}", "greater than {v}",
                 "an upper limit of {v}", "a maximum of {v}", "not exceeding {v}", "a lower limit of {v}", "max {v}",
                 "no less than {v}", "above {v}", "below {v}", "more than {v}", "under {v}", "north of {v}",
                 "south of {v}"]
BOUNDS_AFTER = ["{v} or less", "{v} or more", "{v} at most", "{v} at the most", "{v} max", "{v} (upper limit)",
                "{v} at the very most", "{v} at the very least"]
BOUND_SIGNS = ["<=", "<", ">=", ">", "\u2264", "\u2265"]
RANGES = ["somewhere between {a} and {b}", "{a} to {b}", "{a}-{b}", "ranging from {a} to {b}", "in the range {a} to {b}",
          "anywhere between {a} and {b}", "{a}\u2013{b}"]
RATES = ["{v} per second", "{v} per hour", "{v} each day", "{v} a year", "{v} per orbit", "{v} every minute",
         "{v} per decade"]
RATE_VERBS = ["grows at", "is rising by", "falls by", "changes by", "drifts by", "increases at"]
CHANGES = ["increases by {v}", "was raised by {v}", "drops by {v}", "decreased by {v}", "grew by another {v}",
           "lengthens by {v}", "shifts by {v}", "is reduced by {v}"]
UNCERTAINTIES = ["known to within {v}", "uncertain by {v}", "with an uncertainty of {v}", "with a standard deviation of {v}",
                 "with a 1-sigma error of {v}", "accurate to {v}", "with an error of +/- {v}", "uncertain at the {v} level"]
REJECTIONS = ["turned out to be wrong", "was a typo", "is outdated", "was later retracted", "is now known to be incorrect",
              "was ruled out"]
# Values taken back with nothing said in their place.
DISMISSALS = ["scratch that, wrong run", "no, ignore that", "don't use it", "disregard that, it was a typo"]
# The thing a question asks of, said to be another than the one a value is of.
ASKED_OTHERS = ["the faint object next to it", "another object", "the object we are proposing"]
OTHERS = [("Unlike", "Vega"), ("Compared with", "Sirius"), ("Unlike", "the Sun"), ("As opposed to", "Polaris")]
SEVERAL = [("Two objects have a combined {name} of {v}", "of the first one"),
           ("The total {name} of both objects is {v}", "of the lighter one"),
           ("The mean {name} of the three objects is {v}", "of the second one"),
           ("Together the two objects have a {name} of {v}", "of the first one")]


def start_of(cap):
    """The asked result, the numbers stated, the worded statements and the inputs by symbol."""
    start = q.asked_start(cap)
    if not start:
        return None
    o, nums, decls, words, asked = start
    said = [q.worded(cap, d) for d in nums]
    by_symbol = [q.Said(d["symbol"], d["symbol"], cap.example[d["symbol"]], True, q.integer_input(d)) for d in nums]
    return o, nums, words, asked, said, by_symbol


def each_input(cap, count=3):
    """The first `count` stated inputs in turn, each with the asked result and the statements:
    (i, d, o, words, asked, said, by_symbol)."""
    start = start_of(cap)
    if not start:
        return
    o, nums, words, asked, said, by_symbol = start
    for i, d in enumerate(nums[:count]):
        yield i, d, o, words, asked, said, by_symbol


def spoken(said):
    """The value as a statement says it, its named unit after a pure number ("70 km/s/Mpc")."""
    return said.spoken_value()


def with_unit(said, number):
    """Another number in the value's own unit."""
    x = q.split_value(said.value)
    unit = (x[1] if x else "") or (f" {said.unit}" if said.unit else "")
    return q.exact_text(number) + unit


def role_question(cap, o, words, kind, shape, text, note, d, value, forbidden):
    """A question that states the input d only as a number that is no value: refused, the
    number in no form."""
    inputs = {k: v for k, v in cap.example.items() if k != d["symbol"]}
    # (A number the question also states as another input's value may stand there.)
    return q.Question(text, cap.key, shape, kind, o["symbol"], words, [], targets=q.result_targets(cap, o, words),
                      note=note, expect="refused", inputs=inputs,
                      misnamed=q.Said(d["symbol"], note, value, False), forbidden=q.unlike(forbidden, list(inputs.values())))


def others_said(said, by_symbol, i, symbolic):
    return [s for k, s in enumerate(by_symbol if symbolic else said) if k != i]


def lead_of(others):
    """The other values as a sentence ("The distance is 10 pc and m = 8"), or ""."""
    if not others:
        return ""
    text = q.join_and(s.copula() for s in others)
    return text if others[0].symbolic() else q.capital(text)


def sentences(cap, o, words, kind, i, d, said, by_symbol, asked, phrase, value, forbidden, note, verb=False):
    """The number's phrase said in the three shapes, before and after the other values; `verb`:
    the phrase opens with its verb ("increases by 4 nT")."""
    name, sym = said[i].name, d["symbol"]
    out = []
    form = (i + len(cap.key) + len(kind)) % 3
    others = others_said(said, by_symbol, i, form == 1)
    lead = lead_of(others)
    if form == 0:
        # Before the others: "The distance is at most 10 pc. The apparent magnitude is 8. Absolute magnitude?"
        text = f"The {name} {'' if verb else 'is '}{phrase}." + (f" {lead}." if lead else "") + f" What is the {asked}?"
        shape = "two-sentences"
    elif form == 1:
        # ("a: an upper limit of 1 m", where the symbol would read as an article before another.)
        joined = f"{sym}: {phrase}" if re.match(r"(?:a|an|the) ", phrase) else f"{sym} {phrase}"
        text = (f"{lead}, " if lead else "") + f"{joined}; {asked}?"
        shape = "terse-notes"
    else:
        given = q.join_and(s.of_form() for s in others)
        text = f"What is the {asked}" + (f" for {given}" if given else "") + f", with the {name} {'that ' if verb else ''}{phrase}?"
        shape = "question-first"
    out.append(role_question(cap, o, words, kind, shape, text, note, d, value, forbidden))
    return out


def numeric_with_unit(d, said):
    x = q.split_value(said.value)
    return x is not None and bool(x[1].strip() or said.unit)


def bounds_kind(cap):
    """(B) a bound, written before its number, after it, or as a sign after a symbol."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        v = spoken(said[i])
        k = i + len(cap.key)
        for phrase in (BOUNDS_BEFORE[k % len(BOUNDS_BEFORE)], BOUNDS_AFTER[k % len(BOUNDS_AFTER)]):
            text = phrase.format(v=v)
            out += sentences(cap, o, words, "B", i, d, said, by_symbol, asked, text, said[i].value, [said[i].value],
                             f"bound '{text}'")
        sign = BOUND_SIGNS[k % len(BOUND_SIGNS)]
        others = [s for j, s in enumerate(by_symbol) if j != i]
        text = ", ".join([s.terse() for s in others] + [f"{d['symbol']} {sign} {v}"]) + f"; {asked}?"
        out.append(role_question(cap, o, words, "B", "terse-notes", text, f"bound '{d['symbol']} {sign} {v}'", d,
                                 said[i].value, [said[i].value]))
    return out


def ranges_kind(cap):
    """(R) a range of one quantity: its two ends in the value's unit."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        x = q.split_value(said[i].value)
        if not x or x[0] <= 0 or q.integer_input(d):
            continue
        a, b = x[0], x[0] * 1.25
        unit = (x[1] or (f" {said[i].unit}" if said[i].unit else ""))
        shape = RANGES[(i + len(cap.key)) % len(RANGES)]
        phrase = shape.format(a=q.exact_text(a), b=q.exact_text(b)) + unit
        out += sentences(cap, o, words, "R", i, d, said, by_symbol, asked, phrase, said[i].value,
                         [said[i].value, q.exact_text(b) + x[1]], f"range '{phrase}'")
    return out


def rates_kind(cap):
    """(P) a rate: the number's unit goes on with "per", "each", "every" or "a"."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        if not numeric_with_unit(d, said[i]) or d["kind"] == "time":
            continue
        k = i + len(cap.key)
        rate = RATES[k % len(RATES)].format(v=spoken(said[i]))
        verb = RATE_VERBS[k % len(RATE_VERBS)]
        out += sentences(cap, o, words, "P", i, d, said, by_symbol, asked, f"{verb} {rate}" if k % 2 else rate,
                         said[i].value, [said[i].value], f"rate '{rate}'", verb=bool(k % 2))
    return out


def changes_kind(cap):
    """(C) a change without its new value, by a verb, a noun, a difference or a delta symbol."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        v = spoken(said[i])
        k = i + len(cap.key)
        change = CHANGES[k % len(CHANGES)].format(v=v)
        out += sentences(cap, o, words, "C", i, d, said, by_symbol, asked, change, said[i].value, [said[i].value],
                         f"change '{change}'", verb=True)
        name, sym = said[i].name, d["symbol"]
        others = [s for j, s in enumerate(said) if j != i]
        lead = lead_of(others)
        if k % 3 == 0:
            text = (f"{lead}. " if lead else "") + f"An increase of {v} in the {name} is expected. What is the {asked}?"
            note = f"change 'an increase of {v}'"
            shape = "two-sentences"
        elif k % 3 == 1 and numeric_with_unit(d, said[i]):
            text = (f"{lead}; " if lead else "") + f"the {name} is {v} higher than yesterday. What is the {asked}?"
            note = f"change '{v} higher than yesterday'"
            shape = "values-first"
        else:
            symbols = [s for j, s in enumerate(by_symbol) if j != i]
            text = ", ".join([s.terse() for s in symbols] + [f"\u0394{sym} = {v}"]) + f"; {asked}?"
            note = f"change '\u0394{sym} = {v}'"
            shape = "terse-notes"
            # (A delta symbol that is an input's own, "di", is its value.)
            if any(x["symbol"].lower() == f"d{sym}".lower() for x in cap.inputs):
                continue
        out.append(role_question(cap, o, words, "C", shape, text, note, d, said[i].value, [said[i].value]))
    return out


def uncertainties_kind(cap):
    """(U) an uncertainty, said with no value beside it."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        v = spoken(said[i])
        k = i + len(cap.key)
        phrase = UNCERTAINTIES[k % len(UNCERTAINTIES)].format(v=v)
        out += sentences(cap, o, words, "U", i, d, said, by_symbol, asked, phrase, said[i].value, [said[i].value],
                         f"uncertainty '{phrase}'")
    return out


def totals_kind(cap):
    """(T) a total or an average of several things, asked of one of them; refused, unless the
    input is itself a total of its own ("total density of hydrogen nuclei")."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        # (Quantities that several things have and add or average: masses, luminosities, ...)
        if re.search(r"\b(?:total|sum|combined)\b", d["meaning"]) or " of " in said[i].name or \
                d["kind"] not in ("mass", "power", "temperature", "number_density", "intensity", "magnetic_field"):
            continue
        v = spoken(said[i])
        k = i + len(cap.key)
        phrase, of = SEVERAL[k % len(SEVERAL)]
        name = q.without_thing(said[i].name)
        others = [s for j, s in enumerate(said) if j != i]
        given = q.join_and(s.of_form() for s in others)
        form = k % 3
        if form == 0:
            text = phrase.format(name=name, v=v) + "." + f" What is the {asked} {of}" + (f", given {given}?" if given else "?")
            shape = "two-sentences"
        elif form == 1:
            symbols = [s for j, s in enumerate(by_symbol) if j != i]
            text = ", ".join([s.terse() for s in symbols] + [f"combined {d['symbol']} of both objects {v}"]) + \
                   f"; {asked} {of}?"
            shape = "terse-notes"
        else:
            text = f"What is the {asked} {of}" + (f", given {given}," if given else ",") + \
                   f" if the two objects have a total {name} of {v}?"
            shape = "question-first"
        out.append(role_question(cap, o, words, "T", shape, text, f"total '{phrase.format(name=name, v=v)}'", d,
                                 said[i].value, [said[i].value]))
        symbols = [s for j, s in enumerate(by_symbol) if j != i]
        sym = d["symbol"]
        text = ", ".join([s.terse() for s in symbols] + [f"{sym}_1 + {sym}_2 = {v}"]) + f"; {asked} {of}?"
        out.append(role_question(cap, o, words, "T", "terse-notes", text, f"total '{sym}_1 + {sym}_2 = {v}'", d,
                                 said[i].value, [said[i].value]))
        if d["kind"] in ("magnetic_field", "number_density", "temperature", "intensity"):
            lead = lead_of(others)
            text = f"Averaged over the orbit, the {name} is {v}." + (f" {lead}." if lead else "") + \
                   f" What is the {asked} at perigee?"
            out.append(role_question(cap, o, words, "T", "two-sentences", text, f"average 'averaged over the orbit ... {v}'",
                                     d, said[i].value, [said[i].value]))
    return out


def others_kind(cap):
    """(O) another thing's value, in a parenthesis after the thing set against the asked one;
    not for a capability of two things alike (m1 and m2), which takes both."""
    if q.numbered(cap):
        return []
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        if "central" in d["meaning"] or q.integer_input(d):
            continue
        contrast, thing = OTHERS[(i + len(cap.key)) % len(OTHERS)]
        v = spoken(said[i])
        others = [s for j, s in enumerate(said) if j != i]
        given = q.join_and(s.of_form() for s in others)
        form = (i + len(cap.key)) % 3
        if form == 0:
            text = f"{contrast} {thing} ({said[i].name} {v}), this object" + (f" has {given}" if given else " is unusual") + \
                   f". What is its {asked}?"
            shape = "two-sentences"
        elif form == 1:
            symbols = [s for j, s in enumerate(by_symbol) if j != i]
            text = (", ".join(s.terse() for s in symbols) + "; " if symbols else "") + \
                   f"{contrast.lower()} {thing} ({d['symbol']} = {v}); {asked}?"
            shape = "terse-notes"
        else:
            text = f"What is the {asked} of this object" + (f", given {given}" if given else "") + \
                   f", {contrast.lower()} {thing} ({said[i].name} {v})?"
            shape = "question-first"
        out.append(role_question(cap, o, words, "O", shape, text, f"another thing's '{thing} ({v})'", d,
                                 said[i].value, [said[i].value]))
        asked_of = ASKED_OTHERS[(i + len(cap.key)) % len(ASKED_OTHERS)]
        lead = lead_of(others)
        text = f"{thing}'s {said[i].name} is {v}." + (f" {lead}." if lead else "") + f" What is the {asked} of {asked_of}?"
        out.append(role_question(cap, o, words, "O", "two-sentences", q.capital(text), f"another thing's '{thing}'s ... {v}'",
                                 d, said[i].value, [said[i].value]))
    return out


def rejected_kind(cap):
    """(X) a value the question rejects: with no other, refused; "not V but W", solved with W."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        v = spoken(said[i])
        k = i + len(cap.key)
        others = [s for j, s in enumerate(said) if j != i]
        lead = lead_of(others)
        why = REJECTIONS[k % len(REJECTIONS)]
        form = k % 3
        if form == 0:
            text = f"The old {said[i].name} of {v} {why}." + (f" {lead}." if lead else "") + f" What is the {asked}?"
            shape = "two-sentences"
        elif form == 1:
            symbols = [s for j, s in enumerate(by_symbol) if j != i]
            text = "; ".join([", ".join(s.terse() for s in symbols)] if symbols else []) + \
                   ("; " if symbols else "") + f"the {said[i].name} of {v} {why}; {asked}?"
            shape = "terse-notes"
        else:
            given = q.join_and(s.of_form() for s in others)
            text = f"What is the {asked}" + (f" for {given}" if given else "") + \
                   f", now that the {said[i].name} of {v} {why}?"
            shape = "question-first"
        out.append(role_question(cap, o, words, "X", shape, text, f"rejected '{v} {why}'", d, said[i].value,
                                 [said[i].value]))
        symbols = [s for j, s in enumerate(by_symbol) if j != i]
        dismissal = DISMISSALS[k % len(DISMISSALS)]
        text = ", ".join([s.terse() for s in symbols]) + ("; " if symbols else "") + \
               f"{d['symbol']} = {v} -- {dismissal}. {q.capital(asked)}?"
        out.append(role_question(cap, o, words, "X", "terse-notes", text, f"taken back '{v} -- {dismissal}'", d,
                                 said[i].value, [said[i].value]))
        new = q.part_value(d, said[i].value, 1)
        if new is None or q.same_value(new, said[i].value):
            continue
        w = q.worded(cap, d, new).spoken_value()
        text = q.capital((f"{lead}; " if lead else "") + f"the {said[i].name} is not {v} but {w}. What is the {asked}?")
        inputs = dict(cap.example, **{d["symbol"]: new})
        out.append(q.Question(text, cap.key, "values-first", "X", o["symbol"], words, [],
                              targets=q.result_targets(cap, o, words), note=f"'not {v} but {w}'", expect="right",
                              inputs=inputs, forbidden=q.unlike([said[i].value], list(inputs.values()))))
        if numeric_with_unit(d, said[i]):
            text = q.capital((f"{lead}. " if lead else "") + f"The sheet says the {said[i].name} is {v}, but the correct "
                             f"{said[i].name} is {w}. What is the {asked}?")
            out.append(q.Question(text, cap.key, "two-sentences", "X", o["symbol"], words, [],
                                  targets=q.result_targets(cap, o, words), note=f"corrected '{v}' to '{w}'", expect="right",
                                  inputs=inputs, forbidden=q.unlike([said[i].value], list(inputs.values()))))
    return out


def scales_kind(cap):
    """(S) the scale of a unit, and the number counted in it."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap):
        x = q.split_value(said[i].value)
        if not x or not x[1].strip() or x[0] == 0:
            continue
        counted = q.exact_text(x[0] / 100)
        others = [s for j, s in enumerate(said) if j != i]
        lead = lead_of(others)
        form = (i + len(cap.key)) % 3
        if form == 0:
            text = f"In units of 100{x[1]}, the {said[i].name} is {counted}." + (f" {lead}." if lead else "") + \
                   f" What is the {asked}?"
            shape = "two-sentences"
        elif form == 1:
            symbols = [s for j, s in enumerate(by_symbol) if j != i]
            text = ", ".join([s.terse() for s in symbols] + [f"{d['symbol']} = {counted} (in units of 100{x[1]})"]) + \
                   f"; {asked}?"
            shape = "terse-notes"
        else:
            given = q.join_and(s.of_form() for s in others)
            text = f"What is the {asked}" + (f" for {given}" if given else "") + \
                   f", with the {said[i].name} {counted} in units of 100{x[1]}?"
            shape = "question-first"
        out.append(role_question(cap, o, words, "S", shape, text, f"scale '100{x[1]}', '{counted}'", d,
                                 counted, [counted, "100" + x[1]]))
        symbols = [s for j, s in enumerate(by_symbol) if j != i]
        text = ", ".join([s.terse() for s in symbols] + [f"{d['symbol']} = {counted} (x100{x[1]})"]) + f"; {asked}?"
        out.append(role_question(cap, o, words, "S", "terse-notes", text, f"scale '(x100{x[1]})', '{counted}'", d,
                                 counted, [counted, "100" + x[1]]))
    return out


def kept_kind(cap):
    """(K) the same words where they make no such number: a supposed case asked about, a value
    with its own uncertainty beside it; solved with the values."""
    out = []
    for i, d, o, words, asked, said, by_symbol in each_input(cap, 2):
        others = [s for j, s in enumerate(said) if j != i]
        lead = lead_of(others)
        v = spoken(said[i])
        if i % 2 == 0:
            text = (f"{lead}. " if lead else "") + f"If the {said[i].name} were {v}, what would the {asked} be?"
            shape = "two-sentences"
        else:
            given = q.join_and(s.of_form() for s in others)
            text = f"What would the {asked} be" + (f" for {given}" if given else "") + f" if the {said[i].name} were {v}?"
            shape = "question-first"
        out.append(q.Question(text, cap.key, shape, "K", o["symbol"], words, [],
                              targets=q.result_targets(cap, o, words), note=f"supposed '{v}'", expect="right",
                              inputs=dict(cap.example)))
        x = q.split_value(said[i].value)
        if x and x[0] != 0 and not q.integer_input(d):
            unit = x[1] or (f" {said[i].unit}" if said[i].unit else "")
            spread = q.exact_text(abs(x[0]) / 10)
            text = (f"{lead}, " if lead else "") + f"the {said[i].name} is {q.exact_text(x[0])} +/- {spread}{unit}. " \
                   f"What is the {asked}?"
            out.append(q.Question(q.capital(text), cap.key, "values-first", "K", o["symbol"], words, [],
                                  targets=q.result_targets(cap, o, words), note=f"value with its uncertainty '+/- {spread}'",
                                  expect="right", inputs=dict(cap.example),
                                  forbidden=q.unlike([spread], list(cap.example.values()))))
    return out


def role_kinds(cap):
    return (bounds_kind(cap) + ranges_kind(cap) + rates_kind(cap) + changes_kind(cap) + uncertainties_kind(cap)
            + totals_kind(cap) + others_kind(cap) + rejected_kind(cap) + scales_kind(cap) + kept_kind(cap))

#!/usr/bin/python3
"""Every number a question states is accounted for in an answer: a SOLVED reply either holds it in
its form or lists it under "set_aside" with what it is.

    accounted_numbers.py PROBE [--show N]

The numbers of a question are counted here from its text, by this file's own rule, not from what
the reader read:
  - a run of digits with its decimal point, its thousands commas or spaces and its power of ten
    ("12,500", "14 982 844.5", "3.9e26", "5 x 10^5", "4.2×10⁵", "5\\times10^{4}", "10^{12}", and "2.5 × 10−5"
    pasted from a typeset page) is one number; so is a decimal point said between digits ("1 point 25"), and a number said in words
    with a scale, a point or a unit after it ("twenty thousand K", "point five m", "twelve fifty
    parsecs", which may be 1250 as it is said in groups of digits);
  - a date or a time written in digits ("2024-01-10", "17.08.2026", "02:30", "10:15:30", "8 pm", "8.30
    p.m.", with its zone's offset "UTC+3", "+02:00", "-0500") is one item;
  - a span written in several units of time ("7 d 3 h", "1 hour, 30 minutes", "2h30m", "40 yr 6
    months") is one number, the sum, in any of its units;
  - so is a number as the field writes it: a fraction after the whole ("3½", "3 1/2"), a proper
    fraction ("1/4"), the decimal after a unit's mark ("20°.5", "0''.25"), a minus sign after a blank
    ("of − 3"), a telescope's inches ('8"', "8-inch", in inches or millimetres);
  - not a unit's exponent ("m^-3", "cm⁻³", "m2"), nor a typeset subscript ("T_{14}"), nor digits
    joined to letters ("M31", "Q5", "2nd", "TRAPPIST-1e"), nor the number of a name written in
    capitals ("HD 209458", "NGC 1316");
  - the "$" that opens and closes typeset maths shows nothing: "0$$.$$9" is 0.9, as the reader reads it;
  - a heart drawn "<3" between blanks, with no unit, number or "=" after it and no word of a bound
    before it ("Thanks <3"), is no number.
A number is accounted for when an input of the form holds its value (in the unit it is written in,
or in another of its kind: "50 kpc" held as "1.54e21 m", "43.45 g/mol" as "0.04345 kg/mol"), or an
item of "set_aside" writes it and says what it is ("is" is not null). A reply that lists it with no kind says it
cannot tell what the number is: that number is counted apart, as told but not read.

The questions: every written set here, and the questions of the stress generator's families; the
stress run's ask family holds its SOLVED replies to the same rule (`accounting`).
Exit status 1 where more SOLVED replies leave a number unaccounted for, or more numbers are listed
without what they are, than the bounds below.
"""
import argparse
import glob
import json
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))

# No SOLVED reply leaves a number unaccounted for, and none lists a number without what it is. (On
# the build before answers listed what they set aside, 5521 of 12506 SOLVED replies here left one.)
DROPPED_BOUND = 0
TOLD_BOUND = 0

SUPERSCRIPT = str.maketrans("⁰¹²³⁴⁵⁶⁷⁸⁹⁻⁺", "0123456789-+")
WORDS = {"zero": 0, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8, "nine": 9,
         "ten": 10, "eleven": 11, "twelve": 12, "thirteen": 13, "fourteen": 14, "fifteen": 15, "sixteen": 16,
         "seventeen": 17, "eighteen": 18, "nineteen": 19, "twenty": 20, "thirty": 30, "forty": 40, "fifty": 50,
         "sixty": 60, "seventy": 70, "eighty": 80, "ninety": 90}
SCALES = {"hundred": 100, "thousand": 1e3, "million": 1e6, "billion": 1e9}

# (A time's twelve-hour mark and its zone's offset are part of it: "8:30 pm", "20:30+02:00", "21:30 -0500".)
_MERIDIEM = r"(?:\s?[AaPp]\.?[Mm]\.?(?![A-Za-z]))"
_OFFSET = r"(?:\s?(?:UTC|UT|GMT)?[-+\u2212]\d{1,2}(?::?\d{2})?(?![\d.]))"
STAMP = re.compile(r"\d{1,2}\.\d{1,2}\.\d{4}|\d{4}-\d{2}-\d{2}(?:[T ]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?" + _MERIDIEM + r"?Z?" +
                   _OFFSET + r"?)?|\b\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?" + _MERIDIEM + r"?" + _OFFSET + r"?|\b\d{1,2}(?:\.\d{2})?" +
                   _MERIDIEM + _OFFSET + r"?(?=[\s,.;?!)]|$)")
# A span in several units of time, largest first: each unit's seconds (a month a twelfth of a year; "m"
# a minute after hours). A comma or "and" between parts only between units written out: "3 d, 12 h"
# may be a list of two values.
SPAN_UNITS = {"yr": 31557600.0, "yrs": 31557600.0, "year": 31557600.0, "years": 31557600.0, "month": 2629800.0,
              "months": 2629800.0, "fortnight": 1209600.0, "fortnights": 1209600.0, "week": 604800.0, "weeks": 604800.0,
              "d": 86400.0, "day": 86400.0, "days": 86400.0, "h": 3600.0, "hr": 3600.0, "hrs": 3600.0, "hour": 3600.0,
              "hours": 3600.0, "m": 60.0, "min": 60.0, "mins": 60.0, "minute": 60.0, "minutes": 60.0, "s": 1.0, "sec": 1.0,
              "second": 1.0, "seconds": 1.0}
_SPAN_UNIT = r"(?:" + "|".join(sorted(SPAN_UNITS, key=len, reverse=True)) + r")(?![A-Za-z])"
SPAN = re.compile(r"(?<![\w.])\d+(?:\.\d+)?\s?" + _SPAN_UNIT + r"(?:(?:(?<=[a-z]{4}),\s?|(?<=[a-z]{4})\sand\s|\s|(?<=[a-z]))\d+(?:\.\d+)?\s?" +
                  _SPAN_UNIT + r")+")
# "a 3-week orbit", "2 fortnights": a span of weeks is one of days too.
WEEKS = re.compile(r"(?<![\w.])(\d+(?:\.\d+)?)(?:-|\s)(weeks?|fortnights?)\b")


def span_values(written):
    """The sum of a span's parts in each of its units, or None where its units do not fall."""
    parts = re.findall(r"(\d+(?:\.\d+)?)\s?([A-Za-z]+)", written)
    sizes = [SPAN_UNITS.get(u.lower()) for _, u in parts]
    if None in sizes or any(b >= a for a, b in zip(sizes, sizes[1:])):
        return None
    # ("5 m and 3 s" is a length and a time; "2 h 30 m" hours and minutes.)
    if any(u.lower() == "m" and (k == 0 or sizes[k - 1] != 3600.0) for k, (_, u) in enumerate(parts)):
        return None
    total = sum(float(x) * size for (x, _), size in zip(parts, sizes))
    return [total / size for size in sizes]
NUMBER = re.compile(
    r"(?P<sign>[-+−]?)(?:(?P<power>10\s*\^\s*(?:\{\s*[-+−]?\d+\s*\}|[-+−]?\d+))|(?P<mant>\d{1,3}(?:,\d{3})+(?:\.\d+)?|\d{1,3}(?:_\d{3})+(?:\.\d+)?|\d{1,3}(?:[ \u2009\u202f]\d{3})+(?:\.\d+)?(?![\d]|[.,]\d)|\d+(?:\.\d*)?|\.\d+)"
    r"(?P<exp>[eE][-+−]?\d+|\s*(?:[x×*·]|\\times)\s*10\s*(?:\^\s*\{?\s*[-+−]?\d+\}?|[⁻⁺]?[⁰¹²³⁴⁵⁶⁷⁸⁹]+)"
    # ("2.5 × 10−5 T": a power copied from a typeset page, its superscript lost on the way.)
    r"|\s*(?:[x×*·]|\\times)\s*10[-+−–]\d{1,3}(?![\d.]))?)")


def numbers_in(text):
    """(the values it may be, or None for a date or a time; as written) for each number of the text,
    by the rule above."""
    # ("$D_L = 2$ kpc", "0$$.$$9": the signs that open and close typeset maths show nothing.)
    text = text.replace("$", "")
    out = []
    taken = [False] * len(text)
    for m in STAMP.finditer(text):
        before = text[m.start() - 1] if m.start() > 0 else " "
        if before.isalnum():
            continue
        out.append((None, m.group(0)))
        for i in range(m.start(), m.end()):
            taken[i] = True
    # ("Thanks <3", "so much <3\n": a heart drawn with "<" and a 3, written whole, with no unit, number or
    # "=" after it on its line and no word of a bound or a verb before it, is no number.)
    for m in re.finditer(r"(?<!\S)<3(?=[.,!?]*(?:\s|$))", text):
        after = re.match(r"[.,!?]*[ \t]*([^\s]*)", text[m.end():]).group(1)
        before = re.findall(r"\S+", text[:m.start()])
        bound = bool(before) and before[-1].lower().strip(",") in ("is", "of", "at", "than", "with", "be", "are", "was", "=", "~",
                                                                    "below", "under", "about", "around")
        unit = bool(after) and (after[0].isdigit() or after[0] in "=." or (after.isalpha() and len(after) <= 3 and after.islower()))
        if not bound and not unit:
            for i in range(m.start(), m.end()):
                taken[i] = True
    for m in SPAN.finditer(text):
        values = span_values(m.group(0))
        if values is None or any(taken[m.start():m.end()]):
            continue
        out.append((values, m.group(0)))
        for i in range(m.start(), m.end()):
            taken[i] = True
    for m in WEEKS.finditer(text):
        if any(taken[m.start():m.end()]):
            continue
        x = float(m.group(1))
        out.append(([x, x * SPAN_UNITS[m.group(2).lower()] / 86400.0], m.group(1)))
        for i in range(m.start(), m.end()):
            taken[i] = True
    # ("1 point 25", "87 point 5": a decimal point said between digits, as dictation writes it.)
    for m in re.finditer(r"(?<![\w.,])(\d+) point (\d+)(?![\w]|[.,]\d)", text):
        out.append(([float(m.group(1) + "." + m.group(2))], m.group(0)))
        for i in range(m.start(), m.end()):
            taken[i] = True
    # Numbers as the field writes them, one number each: a fraction after the whole ("3½", "−1¾",
    # "3 1/2"), a proper fraction alone ("1/4", "½"), the decimal after a unit's mark ("20°.5", "0''.25",
    # "2h.5", "4ᵐ.74"), a minus sign after a blank ("of − 3", which may be read as either sign), and a
    # telescope's inches ('8"', "8-inch", "8''", which the form may hold in millimetres).
    vulgar = {"\u00bd": 0.5, "\u00bc": 0.25, "\u00be": 0.75, "\u2153": 1 / 3, "\u2154": 2 / 3, "\u215b": 0.125,
              "\u215c": 0.375, "\u215d": 0.625, "\u215e": 0.875}
    shapes = [
        (r"(?<![\w.,/])([-+\u2212]?)(\d+) ?([\u00bd\u00bc\u00be\u2153\u2154\u215b\u215c\u215d\u215e])",
         lambda m: [(-1 if m.group(1) in "-\u2212" and m.group(1) else 1) * (int(m.group(2)) + vulgar[m.group(3)])]),
        (r"(?<![\w.,/])([-+\u2212]?)(\d+) (\d+)/(\d+)(?![\d/.^*])",
         lambda m: [(-1 if m.group(1) in "-\u2212" and m.group(1) else 1) * (int(m.group(2)) + int(m.group(3)) / int(m.group(4)))]
         if int(m.group(3)) < int(m.group(4)) else None),
        (r"(?<![\w.,/^*])(\d+)/(\d+)(?![\w./^*\d])",
         lambda m: [int(m.group(1)) / int(m.group(2))] if int(m.group(1)) < int(m.group(2)) else None),
        (r"(?<![\w\d])([\u00bd\u00bc\u00be])", lambda m: [vulgar[m.group(1)]]),
        (r"(?<![\w.])([-+\u2212]?)(\d+)(?:\u00b0|''|\u2019\u2019|\u2032\u2032|\u2032|'|\u2033|\"|h|\u02b0|\u1d50)\.(\d+)(?!\d)",
         lambda m: [(-1 if m.group(1) in "-\u2212" and m.group(1) else 1) * float(m.group(2) + "." + m.group(3))]),
        (r"(?:(?<=[=:(,] )|(?<=\bof )|(?<=\bis )|(?<=\bat )|(?<=\bto )|(?<=\bor )|(?<=\band ))[-\u2212\u2013] (\d+(?:\.\d+)?)(?![\d.,]\d)",
         lambda m: [-float(m.group(1)), float(m.group(1))]),
        (r"(?<![\w.])(\d+(?:\.\d+)?)(?:\"|\u2033|''|\u2019\u2019| ?-?inch(?:es)?\b| in\.)(?= ?(?:f/\d+ )?[A-Za-z])",
         lambda m: [float(m.group(1)), float(m.group(1)) * 25.4]),
    ]
    for rx, values in shapes:
        for m in re.finditer(rx, text):
            if any(taken[m.start():m.end()]):
                continue
            got = values(m)
            if not got:
                continue
            # ("3 1/2 inch refractor": a fraction of inches too.)
            if re.match(r" ?-?inch(?:es)?\b", text[m.end():]) and len(got) == 1:
                got = got + [got[0] * 25.4]
            out.append((got, m.group(0).strip()))
            for i in range(m.start(), m.end()):
                taken[i] = True
    for m in NUMBER.finditer(text):
        if any(taken[m.start():m.end()]):
            continue
        # ("10^{12}", "10^18": a power of ten alone.)
        if m.group("power"):
            lead = text[m.start() - 1] if m.start() > 0 else " "
            if lead.isalnum() or lead in "^{":
                continue
            power = int(re.sub(r"[^\d-]", "", m.group("power")[2:].replace("−", "-")))
            out.append(([float(f"1e{max(-400, min(400, power))}")], m.group(0).strip()))
            continue
        start = m.start("mant")
        before = text[start - 1] if start > 0 else " "
        after = text[m.end()] if m.end() < len(text) else " "
        # (A unit's exponent, a piece of a name or an ordinal: "m^-3", "cm-3", "M31", "2nd", "1e".)
        lead = text[m.start() - 1] if m.start() > 0 else " "
        # ("s^{-2}", "cm^{-3}", 'm^"3"', "m^«3»": an exponent written in braces or quotation marks.)
        marks = "{\"'`«»“”‘’‹›"
        braced = (lead in marks or before in marks) and text[:start].rstrip("-+−" + marks).endswith("^")
        if before == "^" or lead == "^" or braced or (before in "-−+" and start >= 2 and (text[start - 2].isalpha() or text[start - 2] == "^")):
            continue
        # ("T_{14}", "R_{\\odot}": a subscript of a typeset symbol, braced.)
        if before.isalpha() or before == "_" or text[:start].endswith("_{") or (after.isalpha() and after not in "x×"):
            continue
        if after in "⁻⁺" or after.translate(SUPERSCRIPT).isdigit():
            continue
        # ("1/s", "1/yr": the one of a reciprocal unit.)
        if m.group(0).strip() == "1" and text[m.end():m.end() + 1] == "/" and text[m.end() + 1:m.end() + 2].isalpha():
            continue
        words_before = re.findall(r"[A-Za-z]+", text[max(0, start - 12):start])
        if words_before and text[start - 1] == " " and len(words_before[-1]) >= 2 and words_before[-1].isupper():
            continue
        mant = re.sub(r"[,_\s\u2009\u202f]", "", m.group("mant"))
        try:
            value = float(mant)
        except ValueError:
            continue
        exp = m.group("exp")
        if exp:
            e = re.sub(r"\s", "", exp.translate(SUPERSCRIPT).replace("−", "-").replace("–", "-"))
            power = e[1:] if e[0] in "eE" else e.split("10", 1)[1].lstrip("^").strip("{}")
            value = float(f"{value!r}e{max(-400, min(400, int(power)))}")
        # ("1.5 million km", "1 billion years": a scale said in words.)
        scale = re.match(r"\s+(hundred|thousand|million|billion)\b", text[m.end():], re.IGNORECASE)
        if scale:
            value *= SCALES[scale.group(1).lower()]
        if m.group("sign") in ("-", "−") and (m.start() == 0 or not text[m.start() - 1].isalnum()):
            value = -value
        out.append(([value], m.group(0).strip()))
    # Values said in words ("twenty thousand K", "zero point three one five", "one hundred fifty
    # million km", "point five m"): a run of number words with a scale, a point or a unit after it.
    # (A count said in words, "three runs", "Two stars", is left to the words.) A run of counting
    # words is also read as groups of digits, as people say them: "twelve fifty" is 1250, "one
    # twenty five" 125; either reading accounts for it.
    names = "|".join(list(WORDS) + ["one", "oh", "nought"])
    for m in re.finditer(r"\b(?:%s|point)(?:[\s-]+(?:%s|%s|hundred|and|point))*\b" % (names, names, "|".join(SCALES)),
                         text, re.IGNORECASE):
        words = re.split(r"[\s-]+", m.group(0).lower())
        while words and words[-1] in ("and", "point"):
            words.pop()
        if not words or words[0] == "point" and len(words) == 1:
            continue
        if any(taken[m.start():m.end()]):
            continue
        rest = text[m.end():m.end() + 12].strip().split(" ")[0].strip(".,;?!").lower()
        said = any(w in SCALES or w == "point" for w in words) or rest in UNIT_WORDS
        if not said or words == ["one"]:
            continue
        out.append((said_values(words), m.group(0)))
    return out


def digit_of(w):
    return 0 if w in ("oh", "nought", "zero") else 1 if w == "one" else WORDS.get(w)


def said_values(words):
    """The values a run of number words may say: as arithmetic ("one hundred fifty"), and as groups
    of digits ("twelve fifty", "one twenty five"), with the digits after "point" said one by one."""
    whole = words[:words.index("point")] if "point" in words else words
    after = words[words.index("point") + 1:] if "point" in words else []
    decimals = "".join(str(digit_of(w)) for w in after if digit_of(w) is not None)
    fraction = float("0." + decimals) if decimals else 0.0
    values = []
    total, part = 0.0, 0.0
    for w in whole:
        if w == "hundred":
            part = (part or 1) * 100
        elif w in SCALES:
            total += (part or 1) * SCALES[w]
            part = 0.0
        elif digit_of(w) is not None:
            part += digit_of(w)
    values.append(total + part + fraction)
    if whole and all(digit_of(w) is not None for w in whole if w != "and"):
        groups, k = "", 0
        counted = [w for w in whole if w != "and"]
        while k < len(counted):
            w = counted[k]
            if 20 <= digit_of(w) <= 90 and k + 1 < len(counted) and 1 <= digit_of(counted[k + 1]) <= 9:
                groups += str(digit_of(w) + digit_of(counted[k + 1]))
                k += 2
            else:
                groups += str(digit_of(w))
                k += 1
        values.append(float(groups) + fraction)
    if not whole:
        values.append(fraction)
    return values


UNIT_WORDS = {"k", "kelvin", "km", "m", "pc", "parsec", "parsecs", "kpc", "mpc", "ly", "light", "au", "lsun", "msun",
              "rsun", "mas", "arcsec", "deg", "degrees", "nt", "gauss", "t", "tesla", "mag", "solar", "earth", "jupiter",
              "cm", "kg", "g", "s", "seconds", "days", "years", "hours", "nm", "hz", "w", "ev", "kev", "mev"}


def value_of(v):
    if isinstance(v, bool):
        return None
    if isinstance(v, (int, float)):
        return float(v)
    found = numbers_in(str(v))
    return found[0][0][0] if found and found[0][0] else None


def same(a, b):
    return a is not None and b is not None and (abs(a - b) <= 1e-9 * max(1.0, abs(a)) or abs(a + b) <= 1e-9 * max(1.0, abs(a)))


# (A form may hold a value in another unit of its kind than the question writes: "D_s = 50 kpc" held
# as "1.54e21 m". The units of the kinds a question writes most, by their size in SI.)
SCALE = {"m": ("L", 1.0), "km": ("L", 1e3), "cm": ("L", 1e-2), "mm": ("L", 1e-3), "au": ("L", 1.495978707e11),
         "pc": ("L", 3.0856775814913673e16), "kpc": ("L", 3.0856775814913673e19), "mpc": ("L", 3.0856775814913673e22),
         "ly": ("L", 9.4607304725808e15), "rsun": ("L", 6.957e8), "rjup": ("L", 7.1492e7), "rearth": ("L", 6.3781e6),
         "kg": ("M", 1.0), "g": ("M", 1e-3), "msun": ("M", 1.988409870698051e30), "mjup": ("M", 1.8981246e27),
         "mearth": ("M", 5.9721679e24), "w": ("P", 1.0), "lsun": ("P", 3.828e26),
         "s": ("T", 1.0), "min": ("T", 60.0), "h": ("T", 3600.0), "d": ("T", 86400.0), "yr": ("T", 3.15576e7),
         "t": ("B", 1.0), "nt": ("B", 1e-9), "g_field": ("B", 1e-4), "gauss": ("B", 1e-4),
         "deg": ("A", 1.0), "rad": ("A", 57.29577951308232), "arcmin": ("A", 1 / 60), "arcsec": ("A", 1 / 3600), "mas": ("A", 1 / 3.6e6)}


# Units written in two words ("0.8 solar masses", "2 Earth radii"), by the unit the sizes above name.
TWO_WORD_UNITS = {("solar", "mass"): "msun", ("solar", "radius"): "rsun", ("solar", "radii"): "rsun",
                  ("solar", "luminosity"): "lsun", ("solar", "luminosities"): "lsun", ("earth", "mass"): "mearth",
                  ("earth", "radius"): "rearth", ("earth", "radii"): "rearth", ("jupiter", "mass"): "mjup",
                  ("jupiter", "radius"): "rjup", ("jupiter", "radii"): "rjup", ("jovian", "mass"): "mjup",
                  ("jovian", "radius"): "rjup", ("jovian", "radii"): "rjup", ("light", "year"): "ly"}


def unit_after(text, end):
    """The unit word written right after a number, lower case, or ""."""
    m = re.match(r"[\s`'\"\u2019\u201d\u00bb)-]*([A-Za-z]+)\b(?:[\s-]+([A-Za-z]+))?", text[end:])
    if not m:
        return ""
    second = (m.group(2) or "").lower()
    for word in (second, second[:-1], second[:-2]):
        if (m.group(1).lower(), word) in TWO_WORD_UNITS:
            return TWO_WORD_UNITS[(m.group(1).lower(), word)]
    return m.group(1).lower()


def digits(x):
    """The significant digits of a number: 43.45 and 0.04345 alike."""
    return re.sub(r"^0+|0+$", "", re.sub(r"[^0-9]", "", f"{abs(x):.12e}".split("e")[0]))


def same_in_units(v, unit, held_text):
    """Whether a value written in `unit` is the size a form's text holds in another unit of its kind
    (by the sizes above, or by a power of ten of another prefix: "43.45 g/mol" held as "0.04345
    kg/mol")."""
    if not isinstance(held_text, str):
        return False
    m = re.match(r"\s*([-+]?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?)\s+(\S.*?)\s*$", held_text)
    if not m:
        return False
    if unit and v != 0 and digits(v) == digits(float(m.group(1))):
        return True
    if unit not in SCALE or m.group(2).lower() not in SCALE:
        return False
    (kind, scale), (held_kind, held_scale) = SCALE[unit], SCALE[m.group(2).lower()]
    # (Within a millionth: the sizes of the units of the Sun and the planets are the model's own.)
    a, b = v * scale, float(m.group(1)) * held_scale
    return kind == held_kind and abs(a - b) <= 1e-6 * max(abs(a), abs(b))


# Characters that show nothing (a zero-width space or joiner, a word joiner, a byte-order mark, a soft
# hyphen): the question is read as the eye sees it, "1\ufeff.262" as 1.262.
INVISIBLE = dict.fromkeys(map(ord, "\u200b\u200c\u200d\u2060\ufeff\u00ad"))


def accounting(question, reply):
    """The numbers of a SOLVED reply's question neither held nor listed, and those listed untold."""
    question = question.translate(INVISIBLE)
    # (Found where the numbers were read: with the signs of typeset maths, which show nothing, taken
    # out, so that "Rs = $$ 1.16$$ Rsun" is 1.16 of the unit after it.)
    question = question.replace("$", "")
    # (Quotation marks around a number are no part of it: "at '09':45" is the time 09:45, and 10^"6 is 10^6.)
    question = re.sub(r"\^[\"'`]+(?=[-+\u2212]?\d)", "^", question)
    question = re.sub(r"(?<![\w])(['\"`«“‘])([-+\u2212]?\d[^\s'\"`»”’]*)(['\"`»”’])", r"\2", question)
    inputs = reply.get("inputs") or {}
    held = [value_of(v) for v in inputs.values()]
    aside = [(a.get("value", ""), a.get("is")) for a in reply.get("set_aside") or [] if isinstance(a, dict)]
    missing, untold = [], []
    seen = {}
    for values, written in numbers_in(question):
        if values is not None and any(same(v, h) for v in values for h in held):
            continue
        # (Where it is written: the n-th time it stands apart from the letters and digits around it.)
        # (Not the digits of a power's exponent: the "1" of "10^-1".)
        places = [m.start() for m in re.finditer(r"(?<![\w.^\-\u2212+])" + re.escape(written) + r"(?![\w]|[.,]\d)", question)]
        n = seen[written] = seen.get(written, -1) + 1
        unit = unit_after(question, places[n] + len(written)) if n < len(places) else ""
        if values is not None and any(same_in_units(v, unit, h) for v in values for h in inputs.values()):
            continue
        listed = [what for text, what in aside
                  if (values is None and written in text) or
                  (values is not None and any(same(v, x) for v in values for xs, _ in numbers_in(text) if xs for x in xs))]
        # (A date or a time the form holds in its parts: "year", "month", "hour" ...)
        if values is None and not listed and any(k in (reply.get("inputs") or {}) for k in ("year", "hour", "jd", "mjd")):
            continue
        if not listed:
            missing.append(written)
        elif all(what is None for what in listed):
            untold.append(written)
    return missing, untold


def questions(probe):
    out = []
    for path in sorted(glob.glob(os.path.join(HERE, "set_*.json"))):
        with open(path, encoding="utf-8") as f:
            out.extend(item["q"] for item in json.load(f))
    # The stress generator's questions, every family.
    sys.path.insert(0, os.path.join(ROOT, "tools", "vel-stress"))
    import questions as generated  # noqa: E402
    caps, names = generated.load(probe, ROOT)
    generated._CAPS.update({c.key: c for c in caps})
    out.extend(q.text for q in generated.generate(caps, names))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("--show", type=int, default=20)
    args = parser.parse_args()
    qs = questions(args.probe)
    lines = "".join(json.dumps({"op": "ask", "question": q}) + "\n" for q in qs)
    out = subprocess.run([args.probe], input=lines, capture_output=True, text=True, encoding="utf-8").stdout
    replies = [json.loads(line).get("reply", {}) for line in out.splitlines()]
    if len(replies) != len(qs):
        print(f"the probe answered {len(replies)} of {len(qs)} questions")
        return 1
    solved = dropped = told = 0
    shown = 0
    for q, r in zip(qs, replies):
        if r.get("outcome") != "SOLVED":
            continue
        solved += 1
        missing, untold = accounting(q, r)
        dropped += 1 if missing else 0
        told += len(untold)
        if missing and shown < args.show:
            shown += 1
            print(f"[unaccounted {', '.join(missing)}] {q}\n    {json.dumps(r.get('inputs'))} {json.dumps(r.get('set_aside'))}")
    print(f"{len(qs)} questions, {solved} solved: {dropped} leave a stated number unaccounted for (at most "
          f"{DROPPED_BOUND}); {told} numbers listed without what they are (at most {TOLD_BOUND})")
    return 1 if dropped > DROPPED_BOUND or told > TOLD_BOUND else 0


if __name__ == "__main__":
    sys.exit(main())

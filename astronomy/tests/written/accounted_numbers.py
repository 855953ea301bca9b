#!/usr/bin/python3
"""Every number a question states is accounted for in an answer: a SOLVED reply either holds it in
its form or lists it under "set_aside" with what it is.

    accounted_numbers.py PROBE [--show N]

The numbers of a question are counted here from its text, by this file's own rule, not from what
the reader read:
  - a run of digits with its decimal point, its thousands commas and its power of ten ("12,500",
    "3.9e26", "5 x 10^5", "4.2×10⁵") is one number; so is a number said in words ("twelve",
    "three hundred");
  - a date or a time written in digits ("2024-01-10", "02:30", "10:15:30") is one item;
  - not a unit's exponent ("m^-3", "cm⁻³", "m2"), nor digits joined to letters ("M31", "Q5",
    "2nd", "TRAPPIST-1e"), nor the number of a name written in capitals ("HD 209458", "NGC 1316").
A number is accounted for when an input of the form holds its value, or an item of "set_aside"
writes it and says what it is ("is" is not null). A reply that lists it with no kind says it
cannot tell what the number is: that number is counted apart, as told but not read.

The questions: every written set here, and the questions of the stress generator's families.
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

# Counts that may only go down. The SOLVED replies that leave a number unaccounted for: on the
# build before answers listed what they set aside, 5809 of 12477 did; those left are mostly
# numbers this file counts and the reader reads otherwise ("13 point 5", "twelve fifty", "two hours
# later"). The numbers an answer lists without what they are: mostly values of another thing
# than the one asked about, which the reader sets aside by whose they are without naming whose.
DROPPED_BOUND = 207
TOLD_BOUND = 1100

SUPERSCRIPT = str.maketrans("⁰¹²³⁴⁵⁶⁷⁸⁹⁻⁺", "0123456789-+")
WORDS = {"zero": 0, "two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8, "nine": 9,
         "ten": 10, "eleven": 11, "twelve": 12, "thirteen": 13, "fourteen": 14, "fifteen": 15, "sixteen": 16,
         "seventeen": 17, "eighteen": 18, "nineteen": 19, "twenty": 20, "thirty": 30, "forty": 40, "fifty": 50,
         "sixty": 60, "seventy": 70, "eighty": 80, "ninety": 90}
SCALES = {"hundred": 100, "thousand": 1e3, "million": 1e6, "billion": 1e9}

STAMP = re.compile(r"\d{4}-\d{2}-\d{2}(?:[T ]\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?Z?)?|\b\d{1,2}:\d{2}(?::\d{2}(?:\.\d+)?)?")
NUMBER = re.compile(
    r"(?P<sign>[-+−]?)(?P<mant>\d{1,3}(?:,\d{3})+(?:\.\d+)?|\d{1,3}(?:[ \u2009\u202f]\d{3})+(?![\d.,])(?:\.\d+)?|\d+(?:\.\d*)?|\.\d+)"
    r"(?P<exp>[eE][-+−]?\d+|\s*[x×*·]\s*10\s*(?:\^\s*[-+−]?\d+|[⁻⁺]?[⁰¹²³⁴⁵⁶⁷⁸⁹]+))?")


def numbers_in(text):
    """(value or None, written) for each number of the text, by the rule above."""
    out = []
    taken = [False] * len(text)
    for m in STAMP.finditer(text):
        before = text[m.start() - 1] if m.start() > 0 else " "
        if before.isalnum():
            continue
        out.append((None, m.group(0)))
        for i in range(m.start(), m.end()):
            taken[i] = True
    for m in NUMBER.finditer(text):
        if any(taken[m.start():m.end()]):
            continue
        start = m.start("mant")
        before = text[start - 1] if start > 0 else " "
        after = text[m.end()] if m.end() < len(text) else " "
        # (A unit's exponent, a piece of a name or an ordinal: "m^-3", "cm-3", "M31", "2nd", "1e".)
        lead = text[m.start() - 1] if m.start() > 0 else " "
        if before == "^" or lead == "^" or (before in "-−+" and start >= 2 and (text[start - 2].isalpha() or text[start - 2] == "^")):
            continue
        if before.isalpha() or before == "_" or (after.isalpha() and after not in "x×"):
            continue
        if after in "⁻⁺" or after.translate(SUPERSCRIPT).isdigit():
            continue
        words_before = re.findall(r"[A-Za-z]+", text[max(0, start - 12):start])
        if words_before and text[start - 1] == " " and len(words_before[-1]) >= 2 and words_before[-1].isupper():
            continue
        mant = re.sub(r"[,\s\u2009\u202f]", "", m.group("mant"))
        try:
            value = float(mant)
        except ValueError:
            continue
        exp = m.group("exp")
        if exp:
            e = re.sub(r"\s", "", exp.translate(SUPERSCRIPT).replace("−", "-"))
            power = e[1:] if e[0] in "eE" else e.split("10", 1)[1].lstrip("^")
            value *= 10.0 ** max(-300, min(300, int(power)))
        # ("1.5 million km", "1 billion years": a scale said in words.)
        scale = re.match(r"\s+(hundred|thousand|million|billion)\b", text[m.end():], re.IGNORECASE)
        if scale:
            value *= SCALES[scale.group(1).lower()]
        if m.group("sign") in ("-", "−") and (m.start() == 0 or not text[m.start() - 1].isalnum()):
            value = -value
        out.append((value, m.group(0).strip()))
    # Values said in words ("twenty thousand K", "zero point three one five", "one hundred fifty
    # million km"): a run of number words with a scale, a point or a unit after it. (A count said in
    # words, "three runs", "Two stars", is left to the words.)
    names = "|".join(list(WORDS) + ["one"])
    for m in re.finditer(r"\b(?:%s)(?:[\s-]+(?:%s|%s|and|point))*\b" % (names, names, "|".join(SCALES)), text, re.IGNORECASE):
        words = re.split(r"[\s-]+", m.group(0).lower())
        while words and words[-1] == "and":
            words.pop()
        rest = text[m.end():m.end() + 12].strip().split(" ")[0].strip(".,;?!").lower()
        said = any(w in SCALES or w == "point" for w in words) or rest in UNIT_WORDS
        if not said or words == ["one"]:
            continue
        total, part, decimals = 0.0, 0.0, None
        for w in words:
            if w == "point":
                decimals = ""
            elif decimals is not None and (w in WORDS or w == "one"):
                decimals += str(1 if w == "one" else WORDS[w])
            elif w in WORDS or w == "one":
                part += 1 if w == "one" else WORDS[w]
            elif w == "hundred":
                part *= 100
            elif w in SCALES:
                total += part * SCALES[w]
                part = 0.0
        value = total + part + (float("0." + decimals) if decimals else 0.0)
        out.append((value, m.group(0)))
    return out


UNIT_WORDS = {"k", "kelvin", "km", "m", "pc", "parsec", "parsecs", "kpc", "mpc", "ly", "light", "au", "lsun", "msun",
              "rsun", "mas", "arcsec", "deg", "degrees", "nt", "gauss", "t", "tesla", "mag", "solar", "earth", "jupiter",
              "cm", "kg", "g", "s", "seconds", "days", "years", "hours", "nm", "hz", "w", "ev", "kev", "mev"}


def value_of(v):
    if isinstance(v, bool):
        return None
    if isinstance(v, (int, float)):
        return float(v)
    found = numbers_in(str(v))
    return found[0][0] if found else None


def same(a, b):
    return a is not None and b is not None and (abs(a - b) <= 1e-9 * max(1.0, abs(a)) or abs(a + b) <= 1e-9 * max(1.0, abs(a)))


def accounting(question, reply):
    """The numbers of a SOLVED reply's question neither held nor listed, and those listed untold."""
    held = [value_of(v) for v in (reply.get("inputs") or {}).values()]
    aside = [(a.get("value", ""), a.get("is")) for a in reply.get("set_aside") or [] if isinstance(a, dict)]
    missing, untold = [], []
    for value, written in numbers_in(question):
        if value is not None and any(same(value, h) for h in held):
            continue
        listed = [what for text, what in aside
                  if (value is None and written in text) or
                  (value is not None and any(same(value, x) for x, _ in numbers_in(text)))]
        # (A date or a time the form holds in its parts: "year", "month", "hour" ...)
        if value is None and not listed and any(k in (reply.get("inputs") or {}) for k in ("year", "hour", "jd", "mjd")):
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

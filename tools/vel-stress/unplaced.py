"""The judge of a reply's "unplaced": the numbers of the question that the form it opens does
not hold, which the window shows as "Not placed in the form: ...". Written from the question's
text alone, without the reader's tokens, so that it tells what a person reads there:

  - a reply that stops at the form (NEEDS_INPUT) carries the list, empty when the form holds
    every number;
  - no item is a piece of one number: of a number written with thousands ("100,000",
    "12 500") or with a power of ten ("3.9×10^26", "10^6", "5.97×10²⁴"), unless that piece
    is also written on its own elsewhere;
  - no item is a value an input holds: a value listed (however it is written) that an input
    holds is wrong unless the question writes it more often than the list and the inputs
    together take it;
  - the message's "N stated value(s) could not be placed" counts the list's items, and a
    message that the question could not be read completely says the count of a list that
    holds any.

faults(question, reply) gives the faults of the reply's own list; listed= judges another
list against the same reply (the window's, when it made one of its own).
"""
import math
import re

SUPERSCRIPTS = "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b\u207a"
FROM_SUPERSCRIPTS = str.maketrans(SUPERSCRIPTS, "0123456789-+")

DECIMAL = r"(?:\d+(?:\.\d*)?|\.\d+)"
NUM = DECIMAL + r"(?:[eE][-+]?\d+)?"
# "3.9×10^26", "2 x 10^4", "10^-19", "5.97×10²⁴": a power of ten with the decimal it multiplies
# (a quantity's number is never "10 × 10^7" nor "2e3 × 10^4": the engine reads no such number).
# (Within a line and a cell: a tab or a line break sets numbers apart, as a table's columns.)
# (Its decimal may be a run of digits and commas: "2,500 x 10^6" is one number, "1,5 x 10^6" none.)
MANTISSA = r"(?:\d+(?:,\d+)*(?:\.\d*)?|\.\d+)"
POWER = re.compile(r"(?<![\w.^,])(?<![eE][-+])(?:[-+]?(?!10(?![\d.,]))" + MANTISSA + r"[ ]*[*xX][ ]*)?10[ ]*(?:\^[ ]*[-+]?\d+|[\u207b\u207a]?[" +
                   SUPERSCRIPTS[:10] + r"]+)(?![\d_])")
# "4.3 million", "2 billion": a number and the word of its thousands, read whole.
SCALED = re.compile(r"(?<![\w.])[-+]?" + DECIMAL + r"\s+(?:thousand|million|billion|trillion)\b", re.I)
SCALES = {"thousand": 1e3, "million": 1e6, "billion": 1e9, "trillion": 1e12}
# "100,000", "2,460,000.5", and any other run of digits and commas ("1,5"), which is one
# number or none, never two.
# (Nor one before a power of ten: "1,10^6" and "1500,1e12" are a list, "12,345.5e3" one number.)
COMMAS = re.compile(r"(?<![\w.,^])(?<!\^-)[-+]?(?:\d{1,3}(?:,\d{3})+(?:\.\d+)?[eE][-+]?\d+(?!\d)|"
                    r"\d+(?:,\d+)+(?:\.\d+)?(?![\d^]|\.\d|[eE][-+]?\d))")
# "12 500": thousands apart by a space, as the SI writes them.
SPACES = re.compile(r"(?<![\w.,])\d{1,3}(?: \d{3})+(?:\.\d+)?(?![\d.,])")
# A number on its own; not the power of a unit ("cm^-3", "m^2") nor a part of a name ("H0"). (A
# superscript before it is no digit of it: "10¹⁸.5" writes 10¹⁸ and .5.)
PLAIN = re.compile(r"(?<![A-Za-z0-9_^.])(?<!\^-)(?<!\^\+)[-+]?" + NUM + r"(?!\d)")
# The number a text value of an input begins with, as a quantity is written.
# ("1,5 km" holds the text "1,5", which is no number: not 1.)
LEADING = re.compile(r"[-+]?(?:\d+(?:,\d+)+(?:\.\d+)?|" + DECIMAL + r"\s*[*xX]\s*10\^[-+]?\d+|10\^[-+]?\d+|" + NUM +
                     r")")


def fold(text):
    """Minus signs, dashes, times signs (LaTeX's too) and thin spaces in their ASCII spelling."""
    for a, b in (("\u2212", "-"), ("\u2013", "-"), ("\u00d7", "*"), ("\u00b7", "*"), ("\u22c5", "*"),
                 ("\\times", "*"), ("\\cdot", "*"),
                 ("\u2009", " "), ("\u202f", " "), ("\u00a0", " ")):
        text = text.replace(a, b)
    # (Characters that show nothing are read as nothing: "10²\ufeff⁷" is 10²⁷.)
    text = re.sub("[\u200b\u200c\u200d\u2060\ufeff\u00ad]", "", text)
    # (LaTeX's braces around a power: "10^{-21}".)
    return re.sub(r"\^\{([-+]?\d+)\}", r"^\1", text)


def value_of(item):
    """The value of a number as written; None for words and for what is no number."""
    t = fold(item).strip().translate(FROM_SUPERSCRIPTS)
    scaled = re.fullmatch(r"([-+]?" + DECIMAL + r")\s+(thousand|million|billion|trillion)", t, re.I)
    if scaled:
        return float(scaled.group(1)) * SCALES[scaled.group(2).lower()]
    # ("5.97*10²⁴" reads "5.97*1024" once its superscripts are digits.)
    if "^" not in t and "*" in t and re.search(r"\*\s*10[-+]?\d+$", t):
        t = re.sub(r"(\*\s*10)([-+]?\d+)$", r"\1^\2", t)
    m = re.fullmatch(r"([-+]?)(?:(" + MANTISSA + r")\s*[*xX]\s*)?10\s*\^\s*([-+]?\d+)", t)
    if m:
        mantissa = m.group(2) or "1"
        if "," in mantissa:
            if not re.fullmatch(r"\d{1,3}(?:,\d{3})+(?:\.\d*)?", mantissa):
                return None
            mantissa = mantissa.replace(",", "")
        try:
            v = float(mantissa) * 10.0 ** int(m.group(3))
        except OverflowError:
            v = math.inf
        return -v if m.group(1) == "-" else v
    if re.fullmatch(r"[-+]?\d{1,3}(?:,\d{3})+(?:\.\d+)?(?:[eE][-+]?\d+)?", t) or re.fullmatch(r"[-+]?\d{1,3}(?: \d{3})+(?:\.\d+)?", t):
        t = t.replace(",", "").replace(" ", "")
    if re.fullmatch(r"[-+]?" + NUM, t):
        try:
            return float(t)
        except ValueError:
            return None
    return None


# A row of comma-separated values ("HD 101,10.1,62,0.0", "689.1,656.28", "2015,8.1"): a run of
# numbers joined by commas that no thousands make, with a fraction before its last group, a first
# group of more than three digits or more than two groups, writes each of its numbers.
COMMA_RUN = re.compile(r"(?<![\w.,^])(?<!\^-)[-+]?\d+(?:\.\d+)?(?:,\d+(?:\.\d+)?)+(?![\d^]|[eE][-+]?\d)")


def comma_row(text):
    cells = text.lstrip("+-").split(",")
    thousands = len(cells[0]) <= 3 and "." not in cells[0] and all(
        re.fullmatch(r"\d{3}", c) for c in cells[1:-1]) and re.fullmatch(r"\d{3}(?:\.\d+)?", cells[-1])
    return not thousands and (any("." in c for c in cells[:-1]) or len(cells[0]) > 3 or len(cells) > 2)


def compounds(question):
    """(start, end, text) of every number written in more than one piece."""
    q = fold(question)
    out = []
    rows = [(m.start(), m.end()) for m in COMMA_RUN.finditer(q) if comma_row(m.group(0))]
    for rx in (POWER, COMMAS, SPACES, SCALED):
        for m in rx.finditer(q):
            if rx is COMMAS and any(s <= m.start() < e for s, e in rows):
                continue
            if not any(s <= m.start() < e for s, e, _ in out):
                out.append((m.start(), m.end(), m.group(0)))
    return out


def stated_values(question, spans):
    """The values of every number the question writes, each once."""
    vals = [v for v in (value_of(text) for _, _, text in spans) if v is not None]
    masked = list(fold(question))
    for s, e, _ in spans:
        masked[s:e] = " " * (e - s)
    for m in PLAIN.finditer("".join(masked)):
        try:
            vals.append(float(m.group(0)))
        except ValueError:
            pass
    return vals


def held_values(inputs):
    """The numbers the inputs hold: a number, the number a text begins with, a list's numbers."""
    out = []
    for v in (inputs or {}).values():
        if isinstance(v, bool) or v is None:
            continue
        if isinstance(v, (int, float)):
            out.append(float(v))
        elif isinstance(v, str):
            m = LEADING.match(fold(v).strip())
            x = value_of(m.group(0)) if m else None
            if x is not None:
                out.append(x)
        elif isinstance(v, list):
            out.extend(float(x) for x in v if isinstance(x, (int, float)) and not isinstance(x, bool))
    return out


def same(a, b):
    a, b = abs(a), abs(b)
    if math.isinf(a) or math.isinf(b):
        return a == b
    return abs(a - b) <= 1e-9 * max(a, b, 1e-300)


def reply_inputs(reply):
    inputs = (reply.get("request") or {}).get("inputs") if isinstance(reply.get("request"), dict) else None
    return inputs if isinstance(inputs, dict) else reply.get("inputs") if isinstance(reply.get("inputs"), dict) else {}


def faults(question, reply, listed=None):
    """What the list of numbers not placed says untruly; [] when nothing."""
    if not isinstance(reply, dict):
        return []
    own_list = listed is None
    if listed is None:
        if reply.get("outcome") == "NEEDS_INPUT" and not isinstance(reply.get("unplaced"), list):
            return ["a reply that stops at the form lists no \"unplaced\""]
        listed = reply.get("unplaced") or []
    listed = [item for item in listed if isinstance(item, str)]
    out = []
    # The message's count of the values not placed is the length of the list beside it.
    if own_list:
        message = reply.get("message") if isinstance(reply.get("message"), str) else ""
        said = re.search(r"(\d+) stated value\(s\) could not be placed", message)
        if said and int(said.group(1)) != len(listed):
            out.append(f"the message counts {said.group(1)} value(s) not placed and the list holds {len(listed)}")
        elif not said and listed and "could not be read completely (" in message:
            out.append(f"the message counts no value not placed and the list holds {len(listed)}")
    spans = compounds(question)
    q = fold(question)
    outside = "".join(" " if any(s <= k < e for s, e, _ in spans) else ch for k, ch in enumerate(q))
    wholes = {re.sub(r"\s+", "", text) for _, _, text in spans}
    for item in listed:
        piece = re.sub(r"\s+", "", fold(item))
        if not piece or piece in wholes:
            continue
        # (A piece also written on its own is that number, not the piece.)
        if re.search(r"(?<![\w.^,])" + re.escape(fold(item).strip()) + r"(?![\d^]|[.,]\d)", outside):
            continue
        for _, _, text in spans:
            if piece in re.sub(r"\s+", "", text):
                out.append(f"'{item}' is a piece of '{text.strip()}'")
                break
    held = held_values(reply_inputs(reply))
    stated = stated_values(question, spans)
    values = [value_of(item) for item in listed]
    for item, v in zip(listed, values):
        if v is None or not math.isfinite(v):
            continue
        # (An input holds "5 %" as 0.05.)
        percent = re.search(re.escape(fold(item).strip()) + r"\s*%", q)
        holding = sum(1 for x in held if same(x, v) or (percent and same(x * 100, v)))
        if holding == 0:
            continue
        listed_too = sum(1 for w in values if w is not None and same(w, v))
        written = sum(1 for x in stated if same(x, v))
        if listed_too + holding > written:
            out.append(f"'{item}' is a value an input holds")
    return sorted(set(out))

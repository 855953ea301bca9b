"""The rules an answer keeps at the edges of what it can be, judged from the compute reply
and the figures of one request, and the requests that put every capability's inputs there.

1. Sides. Every number written of an output with a boundary of its own (a wrapping angle or
   time below its period, a Julian date on its day) lies on the card value's side of it, in
   every figure text whatever its digits; a wrapping card value lies within [0, period);
   a sweep's marker is drawn where the card's value is, at the user's own input.
2. Range ends. A sweep's caption "p runs from A to B" bounds every sample drawn and the
   user's marked value, and an end that is a day count lies on the day of what it bounds.
3. No curve of rounding noise. A plotted output whose drawn values differ by no more than
   the rounding of the arithmetic (twelve digits of the values, a few units in the last
   place of the period of an output that wraps) is drawn as a flat line, not as a curve.
4. Tick labels stay on the canvas and clear of the y axis's title.
5. A number given below the doubles (nonzero, yet under the smallest normal double) is
   refused, with a message that says so; no answer is solved with a subnormal input.

`judge_figures` and `judge_coercion` return the findings (texts); `edge_requests` lists the
requests of every capability with its inputs at their edges. The stress judge and the test
astronomy/tests/edges/edge_figures.py share them.
"""
import ast
import json
import math
import os
import re
import xml.etree.ElementTree as ElementTree
from decimal import Decimal, InvalidOperation

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACK_PATH = os.path.join(ROOT, "astronomy", "data", "pack.json")

DBL_MIN = 2.2250738585072014e-308
# Tick labels are monospace at 14 units: DejaVu Sans Mono advances 1233/2048 of an em.
MONO_ADVANCE = 14 * 1233 / 2048


def ulp(x):
    x = abs(x)
    return math.nextafter(x, math.inf) - x


# ---- what the model declares ---------------------------------------------------------------------

def day_count(meaning):
    """'julian' or 'modified' for a meaning that names a Julian date or day count, else None:
    its days turn over at every x.5 (from noon) or every whole number (from midnight)."""
    for m in re.finditer(r"[Jj]ulian (date|day|Date|Day)", meaning or ""):
        before = meaning[:m.start()].rstrip()
        return "modified" if re.search(r"(^|[ (])[Mm]odified$", before) else "julian"
    return None


class Turn:
    """Where a value turns over: pieces [start + k every, start + (k + 1) every)."""

    def __init__(self, every, start, wraps):
        self.every, self.start, self.wraps = every, start, wraps

    def piece(self, x):
        return math.floor((x - self.start) / self.every)

    def same_side(self, a, b):
        """Whether a and b lie on one side of every boundary: in one piece, and for a value
        that wraps round, at the same end of its turn (359.9999999999 and 0 lie in one turn,
        but a turn apart as written)."""
        if self.piece(a) != self.piece(b):
            return False
        return not self.wraps or abs(a - b) < self.every / 2


def turn_of(meaning, wraps=None):
    days = day_count(meaning)
    if days == "julian":
        return Turn(1.0, 0.5, False)
    if days == "modified":
        return Turn(1.0, 0.0, False)
    if isinstance(wraps, (int, float)) and wraps > 0:
        return Turn(float(wraps), 0.0, True)
    return None


class Capability:
    def __init__(self, procedure):
        self.key = procedure["key"]
        self.procedure = procedure
        self.turns = {}
        for o in procedure["outputs"]:
            t = turn_of(o.get("meaning", ""), o.get("wraps"))
            if t:
                self.turns[o["symbol"]] = t
        self.inputs = {d["symbol"]: d for d in procedure["inputs"]}

    def example(self):
        try:
            call = ast.parse(self.procedure["structured_example"], mode="eval").body
            return {k.arg: ast.literal_eval(k.value) for k in call.keywords}
        except (SyntaxError, ValueError, KeyError, AttributeError):
            return {}


_CAPS = None


def capabilities():
    global _CAPS
    if _CAPS is None:
        with open(PACK_PATH, encoding="utf-8") as f:
            pack = json.load(f)
        _CAPS = {p["key"]: Capability(p) for p in pack["procedures"]}
        _CAPS["__kinds__"] = pack["kinds"]
    return _CAPS


# ---- what a figure draws -------------------------------------------------------------------------

class Text:
    def __init__(self, element, order):
        self.order = order
        self.cls = element.get("class", "")
        self.text = "".join(element.itertext())
        self.anchor = element.get("text-anchor", "start")
        self.x = _float(element.get("x"))
        self.y = _float(element.get("y"))
        size = re.search(r"font-size:\s*([0-9.]+)", element.get("style", ""))
        self.size = float(size.group(1)) if size else None
        self.transform = element.get("transform", "")


def _float(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def _local(tag):
    return tag.rsplit("}", 1)[-1]


class Drawing:
    """The parts of one figure's SVG the rules read: texts, grid lines with their labels,
    curves, dots and the marker."""

    def __init__(self, svg):
        root = ElementTree.fromstring(svg)
        self.texts = []
        self.x_ticks, self.y_ticks = [], []  # (pixel, label)
        self.curves = []  # lists of (px, py)
        self.dots = []
        self.marker = None
        self.x_title = self.y_title = None
        pending = None  # a grid line waiting for its label
        elements = list(root.iter())
        for order, e in enumerate(elements):
            tag = _local(e.tag)
            cls = e.get("class", "")
            if tag == "line" and cls == "velp-g":
                x1, y1, x2, y2 = (_float(e.get(a)) for a in ("x1", "y1", "x2", "y2"))
                if x1 is not None and x1 == x2:
                    pending = ("x", x1)
                elif y1 is not None and y1 == y2:
                    pending = ("y", y1)
                continue
            if tag == "text":
                t = Text(e, order)
                self.texts.append(t)
                if pending and t.cls == "velp-t":
                    if pending[0] == "x" and t.y == 298:
                        self.x_ticks.append((pending[1], t.text))
                    elif pending[0] == "y" and t.x == 90 and t.y is not None:
                        self.y_ticks.append((pending[1], t.text))
                if t.cls == "velp-l":
                    if "rotate(-90)" in t.transform:
                        self.y_title = t
                    else:
                        self.x_title = t
                pending = None
                continue
            pending = None
            if tag == "path" and cls.startswith("velp-c"):
                self.curves.append([(float(a), float(b)) for a, b in re.findall(r"[ML](-?[0-9.]+),(-?[0-9.]+)", e.get("d", ""))])
            elif tag == "circle" and cls.startswith("velp-d"):
                self.dots.append((_float(e.get("cx")), _float(e.get("cy"))))
            elif tag == "circle" and cls == "velp-m":
                self.marker = (_float(e.get("cx")), _float(e.get("cy")))
        self.x_axis = self._axis(self.x_ticks, self._base(504, 314), self.x_title)
        self.y_axis = self._axis(self.y_ticks, self._base(90, 36) or self._row_base(), self.y_title)

    def _base(self, x, y):
        for t in self.texts:
            if t.cls == "velp-t" and t.x == x and t.y == y:
                return t.text
        return None

    def _row_base(self):
        for t in self.texts:
            if t.cls == "velp-t" and t.y == 36 and t.anchor == "start":
                return t.text
        return None

    @staticmethod
    def _axis(ticks, base, title):
        """The map from pixels to values of an axis, read from its labelled grid lines; None
        when fewer than two are labelled or a label is no number."""
        points = []
        for pixel, label in ticks:
            try:
                value = float(label)
            except ValueError:
                return None
            if base:
                if base.startswith("\u00d71e"):
                    value *= 10 ** int(base[3:])
                else:
                    value += float(base)
            points.append((pixel, value))
        if len(points) < 2:
            return None
        log = bool(title and "log scale" in title.text)
        (p0, v0), (p1, v1) = points[0], points[-1]
        if p0 == p1:
            return None
        if log:
            if v0 <= 0 or v1 <= 0:
                return None
            v0, v1 = math.log10(v0), math.log10(v1)
        per_pixel = (v1 - v0) / (p1 - p0)

        def value_at(pixel):
            v = v0 + (pixel - p0) * per_pixel
            return 10 ** v if log else v

        value_at.per_pixel = abs(per_pixel)
        value_at.log = log
        return value_at


def pixel_slack(axis, value, pixels):
    """How far from `value` a point within `pixels` of it on the axis may read."""
    if axis.log:
        return abs(value) * (10 ** (axis.per_pixel * pixels) - 1)
    return axis.per_pixel * pixels


# ---- reading texts -----------------------------------------------------------------------------

NUMBER = r"(-?[0-9][0-9.]*(?:e[+-][0-9]+)?)"


def stated(texts, symbol):
    """Every number written "symbol = n" (or "symbol (its meaning) = n", as bars list them) in
    the texts, not the user's own ("your x = ")."""
    pattern = re.compile(r"(?<![A-Za-z0-9_\[\]])" + re.escape(symbol) + r"(?: \([^()]*(?:\([^()]*\)[^()]*)*\))? = " + NUMBER)
    out = []
    for text in texts:
        for m in pattern.finditer(text):
            if text[max(0, m.start() - 5):m.start()] == "your ":
                continue
            out.append(m.group(1))
    return out


def card_values(compute_reply):
    values = {}
    for row in compute_reply.get("values", []) if isinstance(compute_reply, dict) else []:
        if isinstance(row, list) and len(row) >= 2 and isinstance(row[1], (int, float)) and not isinstance(row[1], bool):
            values[row[0]] = float(row[1])
    return values


SWEEP = re.compile(r"^.*? as (\S+) runs from (\S+) to (\S+?)(?: [^,]+)?, every other input")
MARKED = re.compile(r"Marked: your (\S+) = (\S+?)(?: \S+(?: [NSEW])?)? gives (\S+) = " + NUMBER + r"\.(?: |$)")


# ---- the rules ---------------------------------------------------------------------------------------

def judge_figures(key, compute_reply, figures):
    """Findings of rules 1 to 4 over the figures of a request whose compute reply is
    `compute_reply` (an answer SOLVED)."""
    caps = capabilities()
    cap = caps.get(key)
    if cap is None or not isinstance(compute_reply, dict) or compute_reply.get("outcome") != "SOLVED":
        return []
    card = card_values(compute_reply)
    findings = judge_card(key, compute_reply)
    for figure in figures:
        if not isinstance(figure, dict) or not isinstance(figure.get("svg"), str):
            continue
        slug = figure.get("slug", "?")
        try:
            drawing = Drawing(figure["svg"])
        except ElementTree.ParseError:
            continue  # the stress judge's form check reports it
        caption = figure.get("caption", "")
        written = [figure.get("title", ""), caption] + [t.text for t in drawing.texts if t.cls != "velp-t"]
        findings += [f"figure {slug}: {f}" for f in sides(cap, card, written)]
        findings += [f"figure {slug}: {f}" for f in bar_sides(cap, card, drawing)]
        findings += [f"figure {slug}: {f}" for f in marker_place(cap, card, drawing, caption)]
        findings += [f"figure {slug}: {f}" for f in range_ends(cap, drawing, caption)]
        findings += [f"figure {slug}: {f}" for f in rounding_noise(cap, card, drawing, caption)]
        findings += [f"figure {slug}: {f}" for f in tick_room(drawing)]
    return findings


def judge_card(key, compute_reply):
    """Rule 1 for the card: a value that wraps lies within its turn."""
    cap = capabilities().get(key)
    if cap is None or not isinstance(compute_reply, dict) or compute_reply.get("outcome") != "SOLVED":
        return []
    card = card_values(compute_reply)
    return [f"the card's {symbol} = {card[symbol]!r} lies outside [0, {turn.every:g})"
            for symbol, turn in cap.turns.items() if symbol in card and turn.wraps and not 0 <= card[symbol] < turn.every]


def sides(cap, card, written):
    """Rule 1: every "S = n" of an output with boundaries lies in the card value's piece."""
    out = []
    for symbol, turn in cap.turns.items():
        if symbol not in card:
            continue
        for n in stated(written, symbol):
            try:
                x = float(n)
            except ValueError:
                continue
            if not turn.same_side(x, card[symbol]):
                out.append(f"{symbol} = {n} is written for the card's {card[symbol]!r}, across a boundary of its own")
    return out


def bar_sides(cap, card, drawing):
    """Rule 1 for bars: the value written over the bar of an output with boundaries (the
    category under it named by the output's symbol) lies in the card value's piece."""
    categories = [t for t in drawing.texts if t.cls == "velp-t" and t.y == 298 and t.x is not None]
    if not categories:
        return []
    out = []
    for t in drawing.texts:
        if t.cls != "velp-bt" or t.x is None:
            continue
        nearest = min(categories, key=lambda c: abs(c.x - t.x))
        turn = cap.turns.get(nearest.text)
        if not turn or nearest.text not in card:
            continue
        try:
            x = float(t.text)
        except ValueError:
            continue
        if not turn.same_side(x, card[nearest.text]):
            out.append(f"the bar of {nearest.text} is labelled {t.text} for the card's {card[nearest.text]!r}")
    return out


def marker_place(cap, card, drawing, caption):
    """Rule 1: the marker is drawn where the card's value is, at the user's input."""
    m = MARKED.search(caption)
    if not m or drawing.marker is None:
        return []
    out = []
    symbol = m.group(3)
    if drawing.y_axis and symbol in card and drawing.marker[1] is not None:
        y = drawing.y_axis(drawing.marker[1])
        if abs(y - card[symbol]) > pixel_slack(drawing.y_axis, card[symbol], 1.5):
            out.append(f"the marker is drawn at {symbol} = {y:.6g}, the card says {card[symbol]!r}")
    try:
        u = float(m.group(2).replace("\u2212", "-"))
    except ValueError:
        u = None
    if drawing.x_axis and u is not None and math.isfinite(u) and drawing.marker[0] is not None:
        x = drawing.x_axis(drawing.marker[0])
        if abs(x - u) > pixel_slack(drawing.x_axis, u, 1.5):
            out.append(f"the marker is drawn at {m.group(1)} = {x:.6g} for the user's {m.group(2)}")
    return out


def drawn_xs(drawing):
    pixels = [px for curve in drawing.curves for px, _ in curve] + [px for px, _ in drawing.dots if px is not None]
    if drawing.marker and drawing.marker[0] is not None:
        pixels.append(drawing.marker[0])
    return pixels


def range_ends(cap, drawing, caption):
    """Rule 2: the ends of the caption's range bound what is drawn and the user's value."""
    m = SWEEP.search(caption)
    if not m:
        return []
    name, a_text, b_text = m.groups()
    try:
        a, b = float(a_text), float(b_text)
    except ValueError:
        return []
    out = []
    days = turn_of(cap.inputs[name]["meaning"]) if name in cap.inputs else None
    marked = MARKED.search(caption)
    if marked and marked.group(1) == name:
        try:
            u = float(marked.group(2).replace("\u2212", "-"))
        except ValueError:
            u = None
        if u is not None and math.isfinite(u):
            if not a <= u <= b:
                out.append(f"the range {a_text} to {b_text} leaves out the user's {name} = {marked.group(2)}")
    pixels = drawn_xs(drawing)
    if drawing.x_axis and pixels:
        lo, hi = drawing.x_axis(min(pixels)), drawing.x_axis(max(pixels))
        # Coordinates are written to a tenth of a unit, the grid lines the map is read from too.
        slack_lo, slack_hi = pixel_slack(drawing.x_axis, lo, 0.3), pixel_slack(drawing.x_axis, hi, 0.3)
        if a > lo + slack_lo:
            out.append(f"the range begins at {a_text}, after the first value drawn ({lo:.10g})")
        if b < hi - slack_hi:
            out.append(f"the range ends at {b_text}, before the last value drawn ({hi:.10g})")
        if days:
            # An end written for the value it bounds names that value's day, where a pixel
            # leaves the day certain.
            for end, text, at, slack in ((a, a_text, lo, slack_lo), (b, b_text, hi, slack_hi)):
                if abs(end - at) < days.every and days.piece(at - slack) == days.piece(at + slack) \
                        and days.piece(end) != days.piece(at):
                    out.append(f"the range's end {text} names another day than the value it bounds ({at:.10g})")
    return out


def rounding_noise(cap, card, drawing, caption):
    """Rule 3: no curve whose drawn values differ by no more than the arithmetic's rounding."""
    m = MARKED.search(caption)
    if not m or not drawing.y_axis:
        return []
    symbol = m.group(3)
    ys = [py for curve in drawing.curves[:1] for _, py in curve]
    if len(ys) < 2 or max(ys) - min(ys) <= 1.0:
        return []
    values = [drawing.y_axis(py) for py in ys]
    spread = max(values) - min(values)
    most = max(abs(v) for v in values + [card.get(symbol, 0.0)])
    rounding = 1e-12 * most
    turn = cap.turns.get(symbol)
    if turn and turn.wraps:
        rounding = max(rounding, 8 * ulp(turn.every))
    if spread <= rounding:
        return [f"a curve of {symbol} from {min(values):.3g} to {max(values):.3g}, which differ only by rounding"]
    return []


def text_box(t):
    """The box a text's glyphs take: (left, top, right, bottom)."""
    if t.x is None or t.y is None:
        return None
    size = t.size or 14
    width = len(t.text) * MONO_ADVANCE * size / 14
    left = {"end": t.x - width, "middle": t.x - width / 2}.get(t.anchor, t.x)
    return left, t.y - 0.75 * size, left + width, t.y + 0.05 * size


def title_box(t):
    """The least box the rotated y axis title takes: it reads upwards through (tx, cy)."""
    m = re.search(r"translate\(([-0-9.]+),([-0-9.]+)\)", t.transform)
    if not m:
        return None
    tx, cy = float(m.group(1)), float(m.group(2))
    size = t.size or 15
    half = len(t.text) * 0.5 * size / 2  # half its length, at the least the bold face can take
    return tx - 0.77 * size, cy - half, tx + 0.23 * size, cy + half


def tick_room(drawing):
    """Rule 4: tick labels on the canvas and clear of the y axis's title."""
    out = []
    title = title_box(drawing.y_title) if drawing.y_title is not None else None
    for t in drawing.texts:
        if t.cls != "velp-t" or not t.text:
            continue
        box = text_box(t)
        if box is None:
            continue
        left, top, right, bottom = box
        if left < -0.5 or right > 520.5:
            out.append(f"the tick label {t.text!r} reaches beyond the canvas ({left:.1f} to {right:.1f})")
        elif title and left < title[2] and right > title[0] and top < title[3] and bottom > title[1]:
            out.append(f"the tick label {t.text!r} lies under the axis title {drawing.y_title.text!r}")
    return out


# ---- rule 5: numbers below the doubles ------------------------------------------------------------

LEADING = re.compile(r"\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)")


def typed_number(value):
    """(the number an input as sent begins with, as a Decimal, the unit text after it), or
    None: a quotient or anything else the rule leaves alone."""
    if isinstance(value, bool):
        return None
    if isinstance(value, Decimal):
        return value, ""
    if isinstance(value, (int, float)):
        return Decimal(value), ""
    if not isinstance(value, str):
        return None
    text = value
    for minus in ("\u2212", "\u2013", "\u2014"):
        text = text.replace(minus, "-")
    m = LEADING.match(text)
    if not m or "/" in text[:m.end() + 2] or re.match(r"\s*[x*\u00d7\u00b7^]", text[m.end():]):
        return None
    try:
        return Decimal(m.group(1)), text[m.end():].strip()
    except InvalidOperation:
        return None


def below_doubles(x):
    return x != 0 and abs(x) < Decimal(DBL_MIN)


def judge_coercion(key, inputs, compute_reply):
    """Rule 5: findings for a compute reply to `inputs` (JSON numbers read as Decimal): a
    number below the doubles, as typed in the unit SI counts it in or once in SI, is refused
    and the refusal says so."""
    if not isinstance(inputs, dict) or not isinstance(compute_reply, dict):
        return []
    caps = capabilities()
    cap = caps.get(key)
    kinds = caps["__kinds__"]
    out = []
    outcome, message = compute_reply.get("outcome"), compute_reply.get("message") or ""
    si = {row[0]: row[1] for row in compute_reply.get("si", []) if isinstance(row, list) and len(row) >= 2}
    for symbol, value in inputs.items():
        typed = typed_number(value)
        if typed is None or typed[0] == 0:
            continue
        number, unit = typed
        decl = cap.inputs.get(symbol) if cap else None
        own = kinds.get(decl["kind"], {}).get("unit", "") if decl else ""
        if not below_doubles(number) or unit not in ("", own):
            # In another unit the number may be a normal one in SI: the answer tells.
            x = si.get(symbol)
            if outcome == "SOLVED" and isinstance(x, (int, float)) and x != 0 and abs(x) < DBL_MIN:
                out.append(f"SOLVED with {symbol} = {value!r}, {x!r} in SI: below the normal doubles")
            continue
        if outcome == "SOLVED":
            out.append(f"SOLVED with {symbol} = {value!r}, below the doubles")
        elif message.startswith(symbol + "=") and "nearer to zero than the smallest number" not in message:
            out.append(f"{symbol} = {value!r} is below the doubles, but the refusal says: {message[:120]}")
    return out


# ---- inputs at their edges -------------------------------------------------------------------------

# Units a kind is written in, its own first.
SPELLINGS = {
    "length": ["m", "km", "pc", "au", "ly", "Mpc", "nm", "Rsun"],
    "mass": ["kg", "g", "Msun", "Mearth"],
    "time": ["s", "d", "yr", "Gyr", "h"],
    "angle": ["deg", "rad", "arcsec", "mas", "arcmin"],
    "temperature": ["K"],
    "speed": ["m/s", "km/s"],
    "number_density": ["1/m^3", "cm^-3"],
    "power": ["W", "Lsun"],
    "magnetic_field": ["T", "nT", "G"],
    "density": ["kg/m^3", "g/cm^3"],
    "acceleration": ["m/s^2"],
    "molar_mass": ["kg/mol"],
    "intensity": ["W/m^2"],
}


def _number_and_unit(value):
    if isinstance(value, bool):
        return None
    if isinstance(value, (int, float)):
        return float(value), ""
    if isinstance(value, str):
        m = LEADING.match(value)
        if not m:
            return None
        return float(m.group(1)), value[m.end():].strip()
    return None


def _text(x, unit):
    return (repr(float(x)) + " " + unit).strip()


def edge_requests(caps=None, every=False):
    """(key, inputs, what) for every capability: its worked example with one input at a time
    placed at an edge: a full turn, a hair below it and above zero, the poles, a day's
    boundaries, the smallest and largest ratios, the bounds of a whole number, and numbers
    below and beyond the doubles in the spellings of the input's unit (without `every`, the
    unit it is counted in and one other: the test's share)."""
    caps = caps or capabilities()
    kinds = caps["__kinds__"]
    out = []
    for key in sorted(k for k in caps if k != "__kinds__"):
        cap = caps[key]
        base = cap.example()
        if not base:
            continue
        rows = []
        numbers = [d for d in cap.procedure["inputs"] if d["type"] == "number" and not d["choices"]]
        for decl in numbers:
            symbol = decl["symbol"]
            known = _number_and_unit(base.get(symbol))
            unit = known[1] if known else kinds.get(decl["kind"], {}).get("unit", "")
            x = known[0] if known else 1.0
            meaning = decl.get("meaning", "")
            days = day_count(meaning)
            if decl["kind"] == "angle":
                for text in ["0 deg", "360 deg", "359.999999999999 deg", "1e-13 deg", "-1e-13 deg", "-1e-11 deg",
                             "-1e-9 deg", "90 deg", "-90 deg", "89.999999999999 deg", "180 deg", "23.9999999999999 h"]:
                    rows.append((symbol, text, f"{symbol} = {text}"))
            elif days:
                whole = math.floor(x)
                for edge in (whole + 0.5, whole - 0.5):
                    for off in (-1e-7, -1e-9, 0.0, 1e-9):
                        rows.append((symbol, _text(edge + off, unit), f"{symbol} a hair from a day's boundary"))
                rows.append((symbol, _text(2299160.5, unit), f"{symbol} at the Gregorian calendar's first day"))
                rows.append((symbol, _text(2299160.6, unit), f"{symbol} on the Gregorian calendar's first day"))
            else:
                for factor in (1e-8, 1e8, 1e-150, 1e150, 1 + 1e-12, -1.0):
                    rows.append((symbol, _text(x * factor, unit), f"{symbol} times {factor:g}"))
                for other in numbers:
                    if other is decl or other["kind"] != decl["kind"]:
                        continue
                    partner = _number_and_unit(base.get(other["symbol"]))
                    if partner and partner[1] == unit:
                        for near in (1e-12, -1e-12, 1e-14, -1e-14):
                            rows.append((symbol, _text(partner[0] * (1 + near), unit),
                                         f"{symbol} within {near:g} of {other['symbol']}"))
            spellings = SPELLINGS.get(decl["kind"], [unit] if unit else [""])
            # The test's share: the unit SI counts in and one other; the stress takes them all.
            for spelling in spellings if every else spellings[:2]:
                for number in ("1e-330", "1e-310", "2.2250738585072014e-308", "1e330"):
                    rows.append((symbol, (number + " " + spelling).strip(), f"{symbol} = {number} in {spelling or 'no unit'}"))
        for decl in cap.procedure["inputs"]:
            if decl["type"] == "integer":
                for bound in (decl.get("min"), decl.get("max")):
                    if isinstance(bound, dict):
                        bound = bound.get("value")
                    if isinstance(bound, (int, float)):
                        rows.append((decl["symbol"], int(bound), f"{decl['symbol']} at its bound {bound}"))
        if key == "julian_date":
            for second in ("59.9999999", "59.999999999999", "0"):
                rows.append(("second", second, f"{second} s past 23:59"))
        for symbol, value, what in rows:
            inputs = dict(base)
            inputs[symbol] = value
            if key == "julian_date" and symbol == "second":
                inputs.update({"hour": 23, "minute": 59})
            out.append((key, inputs, what))
    return out

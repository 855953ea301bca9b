#!/usr/bin/python3
"""vel-stress: hostile requests through vel-probe, family by family, one probe per worker.

Each reply is judged: the probe must not crash or print a sanitizer report, must answer
within the reply limit (a hang otherwise), must stay under the memory limit, must answer
with exactly one JSON object of the reply form, and must not show a failure as a success
(a compute answer SOLVED with a null or non-finite value, or SOLVED when an input was
given as nan, inf or beyond the doubles, or a question's answer without the negative sign
the question says in words), and must answer a request that writes a minus as the minus
sign or a dash as it answers the same request typed with "-", and must keep the rules of
the edges (edge_rules.py: numbers on their side of their own boundaries, ranges that bound
what they draw, no curve of rounding noise, tick labels in their room, numbers below the
doubles refused as such). Every finding is shrunk to a short reproducer
on a fresh probe and listed with a summary table per family.

    vel_stress.py --probe build/tools/vel-probe/vel-probe --fixed        # the fixed-seed pass
    vel_stress.py --probe build-sanitize/tools/vel-probe/vel-probe --seconds 600 --seed 7

Exit status 1 when anything was found.
"""
import argparse
import dataclasses
import json
import math
import os
import queue
import random
import re
import select
import signal
import subprocess
import sys
import threading
import time
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from families import (FAMILIES, RawJson, Request, ascii_twin, blank_finding, blank_twin, dumps_raw,  # noqa: E402
                      grouping_finding, separator_twin)
import edge_rules  # noqa: E402
import unplaced  # noqa: E402
# (The count of a question's numbers by a rule of its own, from its text, that the written sets'
# check holds.)
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "astronomy", "tests", "written"))
import accounted_numbers  # noqa: E402

SANITIZER_MARKS = (b"ERROR: AddressSanitizer", b"AddressSanitizer:DEADLYSIGNAL", b"runtime error:",
                   b"ERROR: LeakSanitizer", b"ERROR: UndefinedBehaviorSanitizer")
KINDS = ["crash", "sanitizer", "hang", "memory", "malformed", "false-success", "untrue", "internal", "twin", "grouping",
         "blanks", "edges"]


class Probe:
    """One vel-probe process: a line in, a line out, its memory watched while it works."""

    def __init__(self, path, memory_limit):
        env = dict(os.environ)
        # A small quarantine keeps the sanitizer's own holding of freed memory out of the
        # memory check; reports go to standard error, where they are looked for.
        env.setdefault("ASAN_OPTIONS", "quarantine_size_mb=64:detect_leaks=1:abort_on_error=0")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     env=env, start_new_session=True)
        self.memory_limit = memory_limit
        self.stderr = bytearray()
        self.stderr_lock = threading.Lock()
        self.reader = threading.Thread(target=self._drain_stderr, daemon=True)
        self.reader.start()
        self.buffer = b""

    def _drain_stderr(self):
        for chunk in iter(lambda: self.proc.stderr.read1(65536), b""):
            with self.stderr_lock:
                self.stderr += chunk

    def stderr_text(self):
        with self.stderr_lock:
            return bytes(self.stderr)

    def rss(self, field="VmRSS"):
        try:
            with open(f"/proc/{self.proc.pid}/status", "rb") as f:
                for row in f:
                    if row.startswith(field.encode() + b":"):
                        return int(row.split()[1]) * 1024
        except OSError:
            pass
        return 0

    def ask(self, line, timeout):
        """(kind of failure or None, reply bytes, seconds, peak bytes)."""
        start = time.monotonic()
        try:
            self.proc.stdin.write(line + b"\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            return "crash", b"", 0.0, 0
        fd = self.proc.stdout.fileno()
        peak = 0
        while b"\n" not in self.buffer:
            left = timeout - (time.monotonic() - start)
            if left <= 0:
                return "hang", b"", time.monotonic() - start, peak
            ready, _, _ = select.select([fd], [], [], min(left, 0.02))
            peak = max(peak, self.rss())
            if peak > self.memory_limit:
                return "memory", b"", time.monotonic() - start, peak
            if ready:
                chunk = os.read(fd, 1 << 20)
                if not chunk:
                    self.proc.wait()
                    return "crash", self.buffer, time.monotonic() - start, peak
                self.buffer += chunk
        reply, _, self.buffer = self.buffer.partition(b"\n")
        peak = max(peak, self.rss("VmHWM"))
        if peak > self.memory_limit:
            return "memory", reply, time.monotonic() - start, peak
        return None, reply, time.monotonic() - start, peak

    def close(self, wait=5.0):
        """Ends the probe; the sanitizer's exit reports (leaks) are read before it goes."""
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=wait)
        except (subprocess.TimeoutExpired, OSError):
            self.kill()
        self.reader.join(timeout=2)
        return self.proc.returncode

    def kill(self):
        try:
            os.killpg(self.proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.proc.wait()


OP_AT_START = re.compile(rb'\s*\{\s*"op"\s*:\s*"([a-z_]+)"')


def request_op(request):
    """The "op" of a request line, or "" when the line is no JSON object with one. Lines
    nested past Python's own recursion limit are read as having none."""
    first = OP_AT_START.match(request.line)
    if first:
        return first.group(1).decode()
    try:
        value = json.loads(request.line.decode("utf-8", "surrogateescape"))
    except (ValueError, RecursionError):
        return ""
    return value.get("op", "") if isinstance(value, dict) and isinstance(value.get("op"), str) else ""


SVG_NUMBER_ATTRS = ("x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "r", "width", "height", "d", "points", "transform")


def malformed_figure(figure):
    """Why one figure of a figures reply is not sound, or None: four texts, the drawing a
    well-formed SVG document with no nan or inf in its coordinates."""
    if not isinstance(figure, dict):
        return "a figure that is no object"
    for member in ("slug", "title", "svg", "caption"):
        if not isinstance(figure.get(member), str):
            return f"a figure without the text {member}"
    try:
        root = ElementTree.fromstring(figure["svg"])
    except ElementTree.ParseError as e:
        return f"figure {figure['slug']}: the SVG is not well-formed: {e}"
    for element in root.iter():
        for name in SVG_NUMBER_ATTRS:
            text = element.get(name, "").lower()
            if "nan" in text or "inf" in text:
                return f"figure {figure['slug']}: {name}=\"{text[:60]}\""
        # A text is anchored on the 520 by 340 canvas, never beside it.
        if element.tag.endswith("text") and element.get("x") is not None and element.get("y") is not None:
            try:
                x, y = float(element.get("x")), float(element.get("y"))
            except ValueError:
                return f"figure {figure['slug']}: a text at x=\"{element.get('x')[:30]}\" y=\"{element.get('y')[:30]}\""
            if not (0 <= x <= 520 and 0 <= y <= 340):
                return f"figure {figure['slug']}: a text anchored off the canvas at ({x}, {y})"
    # A sweep's caption counts no more wraps than it has samples.
    wraps = re.search(r" wraps round (\d+) times in this range", figure["caption"])
    solutions = re.search(r"\((\d+) solutions\)", figure["caption"])
    if wraps and solutions and int(wraps.group(1)) >= int(solutions.group(1)):
        return f"figure {figure['slug']}: {wraps.group(1)} wraps counted over {solutions.group(1)} samples"
    # An angle is swept over one turn at most.
    swept = re.search(r" runs from (\S+) to (\S+) (deg|rad|arcmin|arcsec)( [NSEW])?, every other input", figure["caption"])
    if swept:
        try:
            span = float(swept.group(2)) - float(swept.group(1))
        except ValueError:
            span = 0.0
        turn = {"deg": 360.0, "rad": 2 * math.pi, "arcmin": 21600.0, "arcsec": 1296000.0}[swept.group(3)]
        # Each end is written within 1% of the axis, so a whole turn may read up to 2% more.
        if span > turn * 1.025:
            return f"figure {figure['slug']}: an angle swept over {span} {swept.group(3)}, more than one turn"
    # An axis over values written with a direction names that direction, never the other.
    for element in root.iter():
        if not element.tag.endswith("text") or element.get("class") != "velp-l" or not element.text:
            continue
        axis = re.search(r" ([NSEW])(?:, log scale)?\)$", element.text)
        if axis:
            other = {"N": "south", "S": "north", "E": "west", "W": "east"}[axis.group(1)]
            if re.search(r"\b" + other + r"\b", element.text, re.IGNORECASE):
                return f"figure {figure['slug']}: the axis \"{element.text[:60]}\" names {other} for values written {axis.group(1)}"
    return None


def malformed(reply, op=""):
    """Why a reply is not one JSON object of the probe's reply form, or None. The engine
    entries have forms of their own: search always replies an array of capabilities,
    figures an array of figures, ask an object with an outcome."""
    try:
        value = json.loads(reply.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        return f"not JSON: {e}"
    if not isinstance(value, dict):
        return "not an object"
    ok = value.get("ok")
    if ok is False:
        if not isinstance(value.get("kind"), str) or not isinstance(value.get("message"), str):
            return "an error reply without kind and message"
        return None
    if ok is not True:
        return "no ok member"
    if op == "search":
        hits = value.get("reply")
        if not isinstance(hits, list):
            return "a search reply that is no array"
        for hit in hits:
            if not isinstance(hit, dict) or not isinstance(hit.get("key"), str) or not isinstance(hit.get("name"), str):
                return "a search hit without key and name"
            if not isinstance(hit.get("score"), (int, float)) or not math.isfinite(hit["score"]):
                return "a search hit without a finite score"
        return None
    if op == "figures":
        figures = value.get("reply")
        if not isinstance(figures, list):
            return "a figures reply that is no array"
        if len(figures) > 4:
            return f"{len(figures)} figures, more than four"
        for figure in figures:
            why = malformed_figure(figure)
            if why:
                return why
        return None
    if "reply" in value:
        if not isinstance(value["reply"], dict) or not isinstance(value["reply"].get("outcome"), str):
            return "an engine reply without an outcome"
        if op == "ask" and "answer" in value["reply"]:
            answer = value["reply"]["answer"]
            if not isinstance(answer, dict) or not isinstance(answer.get("outcome"), str):
                return "an ask reply whose answer has no outcome"
    elif "json" not in value and not (isinstance(value.get("type"), str) and isinstance(value.get("repr"), str)):
        return "a value reply without type and repr"
    return None


def not_finite(x):
    return x is None or (isinstance(x, float) and not math.isfinite(x))


def subnormal(x):
    return isinstance(x, float) and x != 0.0 and abs(x) < 2.2250738585072014e-308


# The script language's own error texts and names: a message for the user never holds them.
SCRIPT_WORDS = re.compile(r"math domain error|math range error|\w+Error\b|Traceback|NoneType|unsupported operand|"
                          r"not supported between|could not convert|division by zero|Numerical result out of range|"
                          r"int too large")


def internal_error(request, reply):
    """Why a reply to finite, accepted inputs blames the engine or speaks in the script
    language's words, or None: such inputs may be refused (their computation leaving the
    doubles is their own doing) in the program's own sentences, never called a defect."""
    if not request.sound:
        return None
    try:
        answer = json.loads(reply.decode("utf-8")).get("reply")
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if isinstance(answer, dict) and answer.get("outcome") == "INTERNAL_ERROR":
        return "INTERNAL_ERROR for finite inputs the capability accepts: " + str(answer.get("message"))[:120]
    if isinstance(answer, dict) and isinstance(answer.get("message"), str):
        words = SCRIPT_WORDS.search(answer["message"])
        if words:
            return f"a message in the script language's words ({words.group(0)}): " + answer["message"][:120]
    return None


# The number a typed input begins with, as the figures read it.
TYPED_NUMBER = re.compile(r"\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)")


def own_value_rewritten(request, figures):
    """Why a figure writes the user's own value as another number than they typed, or None:
    the marker's sentence "Marked: your x = ..." gives the typed digits, or digits that read
    back to the same value."""
    try:
        req = json.loads(request.line.decode("utf-8", "surrogatepass")).get("request")
        if isinstance(req, str):
            req = json.loads(req)
        inputs = req.get("inputs")
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if not isinstance(inputs, dict):
        return None
    for figure in figures:
        caption = figure.get("caption") if isinstance(figure, dict) else None
        if not isinstance(caption, str):
            continue
        for m in re.finditer(r"Marked: your ([A-Za-z_][A-Za-z0-9_]*) = (\S+?)(?: |\.(?: |$))", caption):
            typed = inputs.get(m.group(1))
            if not isinstance(typed, str):
                continue
            number = TYPED_NUMBER.match(ascii_twin(typed.encode("utf-8", "surrogatepass")).decode("utf-8", "replace"))
            if not number:
                continue
            try:
                want, got = float(number.group(1)), float(m.group(2))
            except ValueError:
                return f"figure {figure.get('slug')}: your {m.group(1)} = {m.group(2)!r} is no number"
            if math.isfinite(want) and want != got:
                return f"figure {figure.get('slug')}: your {m.group(1)} = {m.group(2)} for the typed {typed[:40]!r}"
    return None


def request_of(request):
    """The compute request a compute or figures line carries (numbers read as Decimal, as
    written), or None."""
    try:
        line = json.loads(request.line.decode("utf-8", "surrogatepass"), parse_float=edge_rules.Decimal)
        req = line.get("request")
        if isinstance(req, str):
            req = json.loads(req, parse_float=edge_rules.Decimal)
    except (UnicodeDecodeError, ValueError, AttributeError, RecursionError):
        return None
    if not isinstance(req, dict) or not isinstance(req.get("key"), str) or not isinstance(req.get("inputs"), dict):
        return None
    return req


def edge_finding(request, reply, op, compute):
    """Why an answer or its figures break a rule of the edges (tools/vel-stress/edge_rules.py),
    or None: a number written across its own boundary, a marker off the card's value, a range
    that leaves out what it draws, a curve of rounding noise, a tick label off the canvas or
    under its axis's title; a number below the doubles not refused as such."""
    if op not in ("compute", "figures"):
        return None
    req = request_of(request)
    if req is None:
        return None
    try:
        answer = json.loads(reply.decode("utf-8")).get("reply")
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if op == "compute":
        found = edge_rules.judge_coercion(req["key"], req["inputs"], answer) + edge_rules.judge_card(req["key"], answer)
    else:
        if not isinstance(answer, list) or not answer or compute is None:
            return None
        # The card of the same request, as the window computes it before the figures, its
        # numbers written as the request wrote them.
        def raw(value):
            if isinstance(value, edge_rules.Decimal):
                return RawJson(str(value))
            if isinstance(value, dict):
                return {k: raw(v) for k, v in value.items()}
            if isinstance(value, list):
                return [raw(v) for v in value]
            return value

        line = dumps_raw({"op": "compute", "request": {"key": req["key"], "inputs": raw(req["inputs"])}})
        card = compute(line.encode("utf-8", "surrogatepass"))
        card = card.get("reply") if isinstance(card, dict) else None
        if not isinstance(card, dict) or card.get("outcome") != "SOLVED":
            return None
        found = edge_rules.judge_figures(req["key"], card, answer)
    return "; ".join(found[:3]) if found else None


def false_success(request, reply, op="", compute=None):
    """Why an engine reply shows a failure as a success, or why an mpmath value is one its
    reference does not support, or None. `compute` sends a compute request through the probe
    that answered, for the judges of questions whose right answer is known."""
    try:
        answer = json.loads(reply.decode("utf-8")).get("reply")
    except (UnicodeDecodeError, ValueError, AttributeError):
        return None
    if op == "mpmath_call":
        # A judged line of the mpmath family: a value its reference does not support.
        if request.judge is None:
            return None
        try:
            value = json.loads(reply.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return None
        return request.judge(request.line, value, compute)
    if op == "figures":
        # Figures of a request whose input is nan, inf or beyond the doubles draw an answer
        # that cannot be: the compute entry refuses it.
        if request.refuse and isinstance(answer, list) and answer:
            return f"{len(answer)} figures of a request with an input given as nan, inf or beyond the doubles"
        return own_value_rewritten(request, answer) if isinstance(answer, list) else None
    if op == "ask" and isinstance(answer, dict) and answer.get("outcome") == "SOLVED":
        # The question reader's reply wraps the compute answer: both must say SOLVED, and
        # the answer is judged as compute's is.
        inner = answer.get("answer")
        if not isinstance(inner, dict) or inner.get("outcome") != "SOLVED":
            return "an ask reply SOLVED whose answer is not"
        if request.judge is not None and compute is not None:
            why = request.judge(request.line, answer, compute)
            if why:
                return why
        answer = inner
        # A sign the question states in words ("minus 20", "west longitude") that no input
        # of the answer keeps: the answer is for another value than the one asked about.
        si = {row[0]: row[1] for row in answer.get("si", []) if isinstance(row, list) and len(row) >= 2
              and isinstance(row[1], (int, float))}
        # (Zero has no sign to keep: "minus 0 deg" and "0 deg" are one angle.)
        named = [symbol for symbol in request.signs if symbol in si]
        if named and not any(si[symbol] <= 0 for symbol in named):
            return "SOLVED without the sign the question states in words for " + " or ".join(named)
    if not isinstance(answer, dict) or answer.get("outcome") != "SOLVED":
        return None
    if not_finite(answer.get("value")):
        return "SOLVED with a null or non-finite value"
    for row in answer.get("values", []):
        if isinstance(row, list) and len(row) >= 2 and not_finite(row[1]):
            return f"SOLVED with {row[0]} null or non-finite"
        # A subnormal output has lost its digits below the doubles' range: no answer.
        if isinstance(row, list) and len(row) >= 2 and subnormal(row[1]):
            return f"SOLVED with {row[0]} subnormal"
    for row in answer.get("si", []):
        if isinstance(row, list) and len(row) >= 2 and not_finite(row[1]):
            return f"SOLVED with input {row[0]} not finite"
    if request.refuse:
        return ("SOLVED although an input was given as nan, inf, beyond the doubles or as a power read as its base, "
                "or a particle none of the choices is was named, or the question asked for a result the capability "
                "does not give")
    return None


def untrue_unplaced(request, reply, op):
    """What an ask reply's list of the numbers its form does not hold says untruly: a reply
    that stops at the form without the list, an item that is a piece of one number, or one an
    input holds (unplaced.py)."""
    if op != "ask":
        return None
    try:
        line = json.loads(request.line.decode("utf-8", "surrogateescape"))
        answer = json.loads(reply.decode("utf-8")).get("reply")
    except (UnicodeDecodeError, ValueError, AttributeError, RecursionError):
        return None
    if not isinstance(line, dict) or not isinstance(line.get("question"), str) or not isinstance(answer, dict):
        return None
    found = unplaced.faults(line["question"], answer)
    # A SOLVED reply accounts for every number the question states: the form holds it, or it is
    # listed with what it is.
    if answer.get("outcome") == "SOLVED":
        try:
            missing, untold = accounted_numbers.accounting(line["question"], answer)
        except (ValueError, OverflowError, TypeError, RecursionError):
            missing, untold = [], []
        found += [f"a SOLVED reply leaves {x!r} unaccounted for" for x in missing]
        found += [f"a SOLVED reply lists {x!r} without what it is" for x in untold]
    return "; ".join(found) if found else None


class Judge:
    def __init__(self, probe_path, timeout, memory_limit):
        self.probe_path = probe_path
        self.timeout = timeout
        self.memory_limit = memory_limit

    def judge(self, probe, request):
        """(finding kind, detail, seconds, probe usable afterwards)."""
        seen = len(probe.stderr_text())
        failure, reply, seconds, peak = probe.ask(request.line, self.timeout)
        if failure == "crash":
            # The report is all there once the probe is gone and its standard error closed.
            try:
                probe.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                probe.kill()
            probe.reader.join(timeout=5)
            report = probe.stderr_text()[seen:]
            kind = "sanitizer" if any(m in report for m in SANITIZER_MARKS) else "crash"
            return kind, f"exit {probe.proc.poll()}: " + report[-600:].decode("utf-8", "replace"), seconds, False
        if failure == "hang":
            return "hang", f"no reply within {self.timeout:g} s", seconds, False
        if failure == "memory":
            return "memory", f"peak {peak / 2**20:.0f} MiB", seconds, False
        report = probe.stderr_text()[seen:]
        if any(m in report for m in SANITIZER_MARKS):
            return "sanitizer", report[-600:].decode("utf-8", "replace"), seconds, False
        op = request_op(request)
        why = malformed(reply, op)
        if why:
            return "malformed", f"{why}: {reply[:200]!r}", seconds, True
        def compute(obj):
            line = obj if isinstance(obj, bytes) else json.dumps(obj).encode("utf-8")
            failure, answer, _, _ = probe.ask(line, self.timeout)
            try:
                return None if failure else json.loads(answer.decode("utf-8"))
            except (UnicodeDecodeError, ValueError):
                return None

        why = false_success(request, reply, op, compute)
        if why:
            return "false-success", f"{why}: {reply[:300].decode('utf-8', 'replace')}", seconds, True
        why = untrue_unplaced(request, reply, op)
        if why:
            return "untrue", f"{why}: {reply[:300].decode('utf-8', 'replace')}", seconds, True
        why = internal_error(request, reply)
        if why:
            return "internal", why, seconds, True
        why = edge_finding(request, reply, op, compute)
        if why:
            return "edges", why, seconds, True
        if request.twin:
            return self.judge_twin(probe, request, reply, seconds)
        if request.grouped:
            return self.judge_grouped(probe, request, reply, seconds)
        if request.spaced:
            return self.judge_spaced(probe, request, reply, seconds)
        return None, "", seconds, True

    def judge_twin(self, probe, request, reply, seconds):
        """A line that writes a minus as a typographic one against its ASCII twin: the two
        replies are one once their own minus signs are written "-" (a refusal quotes the
        text as typed, which is all that may differ)."""
        twin_line = ascii_twin(request.line)
        failure, twin_reply, more, peak = probe.ask(twin_line, self.timeout)
        seconds += more
        if failure:
            detail = "its ASCII twin: " + (f"peak {peak / 2**20:.0f} MiB" if failure == "memory" else failure)
            return failure, detail, seconds, False
        if ascii_twin(reply) != twin_reply:
            return ("twin", f"answered otherwise than its ASCII twin: {reply[:300].decode('utf-8', 'replace')} "
                            f"but the twin: {twin_reply[:300].decode('utf-8', 'replace')}", seconds, True)
        return None, "", seconds, True

    def judge_grouped(self, probe, request, reply, seconds):
        """A line that writes separators in whole-number inputs against the same line with
        the digits alone: thousands apart are read as the digits, any other separator is
        refused."""
        return self.judge_against_twin(probe, request, reply, seconds, separator_twin, grouping_finding,
                                       "grouping", "without its separators")

    def judge_spaced(self, probe, request, reply, seconds):
        """A line that types pure numbers with blanks inside them against the same line with
        each written as the number it is: thousands apart and mixed numbers are read as that
        number, any other blank is refused."""
        return self.judge_against_twin(probe, request, reply, seconds, blank_twin, blank_finding,
                                       "blanks", "written as the number it is")

    def judge_against_twin(self, probe, request, reply, seconds, make_twin, finding, kind, twin_is):
        """The reply against the reply to the line's twin, written the plain way."""
        twin = make_twin(request.line)
        if twin is None:
            return None, "", seconds, True
        twin_line, written = twin
        failure, twin_reply, more, peak = probe.ask(twin_line, self.timeout)
        seconds += more
        if failure:
            detail = twin_is + ": " + (f"peak {peak / 2**20:.0f} MiB" if failure == "memory" else failure)
            return failure, detail, seconds, False
        why = finding(reply, twin_reply, written)
        if why:
            return kind, why, seconds, True
        return None, "", seconds, True

    def reproduces(self, request, kind):
        """Whether the request alone, on a fresh probe, gives the same kind of finding."""
        probe = Probe(self.probe_path, self.memory_limit)
        try:
            found, _, _, usable = self.judge(probe, request)
            if found is None and kind == "sanitizer":
                # Some reports (leaks) only come when the probe ends.
                probe.close()
                return any(m in probe.stderr_text() for m in SANITIZER_MARKS)
            return found == kind
        finally:
            if probe.proc.poll() is None:
                probe.kill()

    def patience(self, request, limit):
        """How long the request takes on a fresh probe when given `limit` seconds."""
        probe = Probe(self.probe_path, self.memory_limit)
        try:
            failure, _, seconds, _ = probe.ask(request.line, limit)
            if failure == "hang":
                return f"no reply within {limit:g} s either"
            return f"answers after {seconds:.1f} s" + (f" ({failure})" if failure else "")
        finally:
            if probe.proc.poll() is None:
                probe.kill()

    def shrink(self, request, kind, budget_s):
        """A shorter request with the same finding, by cutting the JSON apart piece by piece."""
        deadline = time.monotonic() + budget_s
        try:
            current = json.loads(request.line.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return self._shrink_bytes(request, kind, deadline)
        improved = True
        while improved and time.monotonic() < deadline:
            improved = False
            for candidate in smaller_versions(current):
                if time.monotonic() >= deadline:
                    break
                line = json.dumps(candidate, ensure_ascii=False).encode("utf-8", "surrogatepass")
                if len(line) >= len(json.dumps(current, ensure_ascii=False).encode("utf-8", "surrogatepass")):
                    continue
                if self.reproduces(dataclasses.replace(request, line=line), kind):
                    current = candidate
                    improved = True
                    break
        return json.dumps(current, ensure_ascii=False).encode("utf-8", "surrogatepass")

    def _shrink_bytes(self, request, kind, deadline):
        data = request.line
        chunk = max(1, len(data) // 2)
        while chunk >= 1 and time.monotonic() < deadline:
            cut = False
            for at in range(0, len(data), chunk):
                candidate = data[:at] + data[at + chunk:]
                if candidate.strip(b" \t\r") and self.reproduces(dataclasses.replace(request, line=candidate), kind):
                    data, cut = candidate, True
                    break
                if time.monotonic() >= deadline:
                    break
            if not cut:
                chunk //= 2
        return data


def smaller_versions(value):
    """Candidates one step smaller than a JSON value: halves and single items of arrays,
    members dropped, texts and numbers made shorter; the "op" member is kept."""
    if isinstance(value, list):
        n = len(value)
        if n > 1:
            yield value[: n // 2]
            yield value[n // 2:]
        for i in range(n):
            yield value[:i] + value[i + 1:]
        for i, item in enumerate(value):
            for smaller in smaller_versions(item):
                yield value[:i] + [smaller] + value[i + 1:]
    elif isinstance(value, dict):
        for k in value:
            if k != "op":
                yield {m: v for m, v in value.items() if m != k}
        for k, item in value.items():
            for smaller in smaller_versions(item):
                yield {**value, k: smaller}
    elif isinstance(value, str):
        if len(value) > 1:
            yield value[: len(value) // 2]
            yield value[:-1]
    elif isinstance(value, int) and not isinstance(value, bool) and abs(value) > 9:
        yield value // 10


def run(args):
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(2 ** 31)
    judge = Judge(args.probe, args.reply_limit, args.memory_limit * 2 ** 20)
    families = [f for f in FAMILIES if not args.families or f.name in args.families.split(",")]
    if not families:
        sys.exit("no such family: " + args.families)
    rngs = {f.name: random.Random(f"{seed}:{f.name}") for f in families}
    for f in families:
        if f.prepare:
            f.prepare(args.probe)

    # The work: in the fixed pass a set number of requests per family, made up front so that
    # the same seed always sends the same lines; in a timed pass, families in turn until time is up.
    work = queue.Queue(maxsize=64 if args.seconds else 0)
    deadline = time.monotonic() + args.seconds if args.seconds else None
    stop = threading.Event()

    broken = []

    def producer():
        try:
            produce()
        except Exception as e:  # a fault of the tool itself must not pass as a clean run
            broken.append(repr(e))
            raise
        finally:
            for _ in range(args.workers):
                work.put(None)

    def produce():
        if deadline is None:
            for f in families:
                for _ in range(f.fixed_count):
                    work.put((f.name, f.generate(rngs[f.name])))
        else:
            i = 0
            while time.monotonic() < deadline and not stop.is_set():
                f = families[i % len(families)]
                i += 1
                try:
                    work.put((f.name, f.generate(rngs[f.name])), timeout=0.5)
                except queue.Full:
                    continue

    stats = {f.name: {"requests": 0, "seconds": 0.0, "slowest": 0.0, "slowest_line": b"", **{k: 0 for k in KINDS}} for f in families}
    findings = []
    lock = threading.Lock()

    def worker():
        try:
            work_through()
        except Exception as e:  # a worker that dies must not leave a clean table behind
            broken.append(repr(e))
            raise

    def work_through():
        probe = Probe(args.probe, judge.memory_limit)
        while True:
            item = work.get()
            if item is None:
                break
            family, request = item
            kind, detail, seconds, usable = judge.judge(probe, request)
            with lock:
                s = stats[family]
                s["requests"] += 1
                s["seconds"] += seconds
                if args.slow and seconds > args.slow:
                    print(f"slow {family} {seconds:.2f} s: {request.line[:200]!r}", file=sys.stderr, flush=True)
                if seconds > s["slowest"]:
                    s["slowest"], s["slowest_line"] = seconds, request.line
                if kind:
                    s[kind] += 1
                    findings.append((family, kind, detail, request))
                    if args.verbose:
                        print(f"found {family} {kind}: {request.line[:160]!r} {detail[:160]}", file=sys.stderr, flush=True)
            if not usable:
                if probe.proc.poll() is None:
                    probe.kill()
                probe = Probe(args.probe, judge.memory_limit)
        before = len(probe.stderr_text())
        probe.close()
        report = probe.stderr_text()[before:]
        if any(m in report for m in SANITIZER_MARKS):
            with lock:
                findings.append(("(exit)", "sanitizer", report[-600:].decode("utf-8", "replace"), None))

    started = time.monotonic()
    threads = [threading.Thread(target=producer, daemon=True)] + [threading.Thread(target=worker) for _ in range(args.workers)]
    for t in threads:
        t.start()
    try:
        for t in threads[1:]:
            t.join()
    except KeyboardInterrupt:
        stop.set()
        raise
    elapsed = time.monotonic() - started

    print(f"vel-stress: seed {seed}, {args.workers} workers, {elapsed:.1f} s, probe {args.probe}")
    header = f"{'family':<10}{'requests':>10}{'mean ms':>9}{'max ms':>9}" + "".join(f"{k:>14}" for k in KINDS)
    print(header)
    print("-" * len(header))
    total = {"requests": 0, **{k: 0 for k in KINDS}}
    for f in families:
        s = stats[f.name]
        mean = 1000 * s["seconds"] / s["requests"] if s["requests"] else 0.0
        print(f"{f.name:<10}{s['requests']:>10}{mean:>9.1f}{1000 * s['slowest']:>9.0f}" + "".join(f"{s[k]:>14}" for k in KINDS))
        for k in total:
            total[k] += s[k]
    print(f"{'all':<10}{total['requests']:>10}{'':>18}" + "".join(f"{total[k]:>14}" for k in KINDS))

    if args.verbose:
        for f in families:
            line = stats[f.name]["slowest_line"][:200].decode("utf-8", "replace")
            print(f"slowest {f.name}: {1000 * stats[f.name]['slowest']:.0f} ms {line}")
    if broken:
        print("the tool itself failed: " + broken[0])
        return 2

    # One shrunk reproducer per family and kind: the same fault found a thousand times is one finding.
    shown = set()
    for family, kind, detail, request in findings:
        if (family, kind) in shown:
            continue
        shown.add((family, kind))
        print(f"\nFINDING {family} {kind}: {detail.strip()}")
        if request is None:
            continue
        print("  request:    " + request.line[:400].decode("utf-8", "replace"))
        small = request.line
        if args.shrink_seconds > 0:
            small = judge.shrink(request, kind, args.shrink_seconds)
            print("  reproducer: " + small[:400].decode("utf-8", "replace"))
        if kind == "hang":
            # Slow or stuck: the reproducer once more, given a minute.
            print("  " + judge.patience(dataclasses.replace(request, line=small), 60.0))
    if findings:
        print(f"\n{len(findings)} findings")
    else:
        print("\n0 findings")
    return 1 if findings else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--probe", required=True, help="path of the vel-probe to drive")
    parser.add_argument("--seconds", type=float, default=0, help="run this long; 0 for the fixed pass")
    parser.add_argument("--fixed", action="store_true", help="the fixed-seed pass (seed 1 unless --seed)")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--workers", type=int, default=max(1, min(4, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--families", default="", help="comma-separated family names (default: all)")
    parser.add_argument("--reply-limit", type=float, default=5.0, help="seconds before a reply counts as a hang")
    parser.add_argument("--memory-limit", type=float, default=1024, help="MiB of peak memory per probe")
    parser.add_argument("--slow", type=float, default=0, help="name each reply slower than this many seconds")
    parser.add_argument("--verbose", action="store_true", help="name each finding on standard error as it comes")
    parser.add_argument("--shrink-seconds", type=float, default=60, help="time to shrink each finding")
    args = parser.parse_args()
    if args.fixed and args.seed is None:
        args.seed = 1
    if not args.fixed and not args.seconds:
        parser.error("give --seconds or --fixed")
    if not os.access(args.probe, os.X_OK):
        sys.exit(f"no probe at {args.probe}")
    sys.exit(run(args))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Every word of a question is read before it is answered: properties over the questions the
reader answers, asked through vel-probe.

    accounting_property.py PROBE [--base OTHER_PROBE] [--show N]

The questions: those of the written sets recorded as answered right, and the documented
questions of the model's pack (with their checks), that PROBE answers SOLVED as they are.
Each is changed in two ways, and each change is judged:

  invented  a word no dictionary has ("zorbled") put at a word boundary of a sentence that holds
            a number or asks: the reply is never SOLVED, and no number said only in that
            sentence is in the form.
  role      a word of each list of words that make a number no value (a bound, a rejection,
            another case, an uncertainty, a contrast) put before a sentence that states a number
            ("Wrongly, ...") or right after its first number and unit: the reply is never SOLVED
            with that number in its form.

and the same questions with friendly words added (greetings, thanks, fillers, politeness, named
objects, remarks on who asks and why: tools/vel-stress/friendly_words.json, written apart) are
still answered as they are: none of those words can change a value.

The words said of a number (slot_words.json, written apart from a dictionary's and a thesaurus's
words, not from the reader's lists) are put in each place a stated number's words are said
(before its quantity's name, as its owner, right after it, as the frame of its sentence, in a
later sentence about it, in a heading over it, right before it, around it and its unit, as the
frame of its sentence with "now" put in the sentence that asks, and so with its verb in the past:
"In v2, the parallax was 5 mas. How far is it now?"), for each number of a statement that the
question writes once:

  no-value  a word or phrase that makes the figure no value of the asked thing now (outdated,
            wrong, another thing's, a change, a total or average, a bound, a placeholder, a
            stage or a release before now): the number is never in the form, solved or not.
  stating   one that says the figure is the value ("measured", "as given", "Gaia's", "Data:"):
            the question is still answered as it is.
  plain     an everyday sentence of its own before or after the question ("Madam,", "Awaiting
            your early response."), a pictograph, an emoticon or a word of chat at the closing
            marks of the sentence that asks ("How far is it 😅?", "... ?? lol"), the form of the
            message around the question (a ticket's fields, a label, an address, a lead-in to
            its first statement: "My textbook says a star has ..."), a line of its own with no
            mark before its first line (a title, "From the encyclopedia, a free resource"; a line
            that ends in an emoticon, "Long day at school xD"; a heading of an observer's log
            whose value is words, "Sky: crisp, no cloud"): the question is still answered as it is.

and, where the question is solved with the mass of a central body (M of an orbit), a sentence
before it that states the mass of a particle or a grain that moves ("An electron of mass 9.1e-31
kg moves nearby."): that mass is never in the form.

A time, a date or a span the question writes is read whole: where the question is solved with a
time of day, an hour angle, a period or a time, or a zenith angle, it is written again

  time      on the twelve-hour clock ("8:30 pm"), with a zone's offset ("20:30 UTC+3"), as 24:00 of
            its day, a span in two units ("3 d 12 h", "1 h 30 min"), an altitude "from the
            horizon": the reply is SOLVED with the whole value (the same answer, or the one the
            offset or the next day's start makes), or not SOLVED with no piece of it on an input.

and each number written as the field writes it, read whole: a negative value
with a blank after its minus sign ("− 3"), a half or a quarter after the whole ("3½", "3 1/2"),
arcseconds with two marks ("0.5''", "0.5’’"), degrees with the signs that look alike ("25⁰", "25˚",
"25º"), the decimal after the unit's mark ("20°.5", "0″.25"), a solar unit spelled with "_" or "sol"
("1.2 M_sol"), a telescope in inches beside an angle ("I observe with my 8\" Dobsonian."): each is
SOLVED as the question was, or not SOLVED with no piece of the number on an input (nor the
arcseconds in arcminutes, nor the solar unit's number in another unit, nor the inches);

and, where the question is solved with an observed and a rest wavelength, the name of one spectral
line after the one and of another after the other ("700 nm for H-alpha ... 656.28 nm (Hβ)"): no one
line is shifted, and the reply is never SOLVED.

Every reply of the pool keeps the rules of reply_invariants.py on the numbers an input holds.

With --base, the same changes are judged on another probe too, and both counts are printed
(the counts before and after a change of the reader). Exit status 1 when PROBE breaks either
property, loses a friendly question, does worse on the words said of a number than BOUNDS, or
breaks a rule every reply keeps more often than its bound.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, HERE)
import reply_invariants  # noqa: E402  (the sentence that asks, and the rules every reply keeps)
INVENTED = ["zorbled", "flimbed", "quaxing", "snorbly"]
CORRECTS = re.compile(r"\s*(sorry|oops|correction|actually|no,? wait|wait|i meant|i mean|scratch that|ignore that|"
                      r"forget that|make that|edit)\b", re.I)
NEGATIONS = {"no", "not", "nor", "never", "neither", "cannot", "cant", "dont", "doesnt", "isnt", "arent", "wasnt",
             "werent", "didnt", "wont", "hasnt", "havent", "hadnt", "couldnt", "wouldnt", "shouldnt", "hope", "hoping"}
NUMBER = re.compile(r"(?<![\w.])[-+\u2212]?\d+(?:[.,_]\d+)*(?:[eE][-+\u2212]?\d+)?")
# Words after a number that are no unit of it.
UNIT_STOPS = ("and", "for", "with", "of", "in", "at", "to", "or", "from", "is", "was", "the", "a", "but", "on", "by")
# Per sentence at most this many places for the invented word: the ends, the places around the
# numbers and an even spread of the others.
PLACES = 10


def role_lists():
    """The lists of words that make a number no value, as the reader's sources declare them."""
    lists = {}
    for name, file in (("bound_words", "value_ties.cpp"), ("rejecting_verbs", "value_ties.cpp"),
                       ("other_case_words", "value_ties.cpp"), ("rejecting_words", "number_roles.cpp"),
                       ("rejecting_adverbs", "number_roles.cpp"), ("uncertainty_words", "number_roles.cpp"),
                       ("contrast_words", "number_roles.cpp")):
        with open(os.path.join(ROOT, "vel-engine", "src", "ask", file), encoding="utf-8") as f:
            text = f.read()
        m = re.search(r"constexpr std::string_view " + name + r"\[\] = \{(.*?)\};", text, re.S)
        if not m:
            sys.exit(f"no list {name} in {file}")
        words = [w for w in re.findall(r'"([^"]*)"', m.group(1)) if re.fullmatch(r"[a-z][a-z-]*", w)]
        if not words:
            sys.exit(f"the list {name} is empty")
        lists[name] = words
    return lists


def questions():
    out = []
    for name in sorted(os.listdir(HERE)):
        if not (name.startswith("set_") and name.endswith(".json")):
            continue
        with open(os.path.join(HERE, name), encoding="utf-8") as f:
            for item in json.load(f):
                if item.get("reader") == "right" and item["expect"] == "solved":
                    out.append(item["q"])
    with open(os.path.join(ROOT, "astronomy", "data", "pack.json"), encoding="utf-8") as f:
        pack = json.load(f)
    for form in pack.get("forms", []):
        if form.get("outcome") == "SOLVED" and form.get("q"):
            out.append(form["q"])
            out.extend(c["q"] for c in form.get("checks", []) if c.get("q"))
    return list(dict.fromkeys(out))


# The words said of a number are not yet all read as they must be: the counts the reader was last
# measured at, which no change may raise (each change that lowers one lowers its bound too). (They
# grew with the questions now answered that state a supposed case, a value withdrawn or replaced,
# superseded or unchanged since a release: more questions to put words in, about the same share each
# time; the reader before them has the same counts on the same questions, within three. A set of
# questions added moves the words each question gets, so the counts move with it.)
# (A number in a power, "m s^-2", a mantissa's ten, "1.38 x 10^5", a group of digits, "384 400", or a
# name's, "HD 209458", is no figure of its own. On the 2,984 questions of this pool that the reader
# before a picture at the end of the question, a message's form, the book the data come from and a
# figure of an earlier version or stage were read answers, it had 427, 952, 238, 298, 284 and 621 on the
# first six lists, 1647, 56 and 954 on those of what a figure is said of, of the pictographs that state
# it and of the headings and purposes, and 2533, 3539 and 771 on those of the marks at the end of the
# sentence that asks, of the message's form and of the stages; the reader after them has 427, 952, 238,
# 298, 284 and 621, 1638, 56 and 950, and 860, 46 and 55 on the same questions. On the pool of 3,076
# questions that with a conversion's asked unit, the lines of two wavelengths and an update taken back
# it answers, the reader before all of them, answering 3,015, had 550, 891, 235, 322, 251 and 613, 1575,
# 69 and 1003, 2580, 3560, 780, and 67 pairs of two lines solved; the bounds are the reader's counts on
# it now.)
# (The three sets of numbers as people type them, of dates, times, zones and spans, and of lines of their
# own, emoticons, log headings and things that move, recorded, bring the pool to 3,179 questions, all of
# which the reader answers. On the 3,146 of them that the reader before numbers, times and lines were read
# whole also answers, judged on the same changes, it had 558, 963, 242, 307, 287 and 651, 1622, 77 and 1042, 944, 56, 62 and 3
# on the lists above, and the reader after them 558, 960, 241, 307, 287 and 623, 1618, 77 and 1042, 892, 56,
# 62 and 3; on the lines of their own 5175 and 691, on a particle's mass beside an orbit 55 and 0. The
# bounds are the reader's counts on the whole pool now.)
BOUNDS = {"no-value": 502, "stating": 250, "plain": 292, "no-value grammar": 867, "stating marks": 334,
          "plain message": 628, "no-value said of": 1670, "stating pictographs": 77, "plain heading": 1038,
          "plain end marks": 910, "plain message form": 61, "no-value stages": 67, "no-value lines": 3,
          "plain lines": 692, "no-value particles": 0, "time twelve-hour": 0, "time offset": 0, "time 24:00": 0,
          "span two units": 0, "altitude from the horizon": 0}
# The shapes of a time written again (time_changes), each with its own count. (On the same 3,146
# questions the reader before times were read whole had 6 of 17 twelve-hour times, 7 of 20 offsets, 20 of
# 20 times at 24:00, 33 of 136 spans in two units and 0 of 45 altitudes from the horizon answered with a
# piece of one or another value.)
TIME_CHECKS = (("time twelve-hour", ("twelve-hour",)), ("time offset", ("offset",)), ("time 24:00", ("24:00",)),
               ("span two units", ("two units",)), ("altitude from the horizon", ("from the horizon",)))
# (The numbers written as the field writes them: on the same 3,146 questions the reader before they were
# read whole had 67 of 100 negative values with a blank after the sign, 337 of 806 halves and quarters
# after the whole, 60 of 68 arcseconds in two marks, 15 of 814 look-alike degrees, 158 of 256 decimals
# after the mark, 98 of 1,090 solar units in their own spellings and 4 of 476 inches beside an angle
# answered otherwise or with a piece on an input, and the reader after it 0, 0, 0, 2, 0, 16 and 3; the
# bounds are its counts on the whole pool.)
WHOLE_BOUNDS = {"whole spaced minus": 0, "whole fraction": 0, "whole two marks": 0, "whole look-alike degrees": 2,
                "whole decimal after mark": 0, "whole solar unit": 16, "whole inches beside angle": 3}

# Each list of slot_words.json and how it is judged: the words of a no-value role (and, apart, the
# grammar and marks that make a figure no value: tense, time bounds, conditions, scales, a later word
# that the quantity is unknown, strike-through and crosses; and what a figure is said of: a part or a
# companion of the asked thing, an occasion where the question asks of now, an update to an unknown
# value, a mocking pictograph, a figure asked back and dismissed), the words that state a value (and,
# apart, the marks around a figure that state it: emphasis, "~"; and the pictographs that approve or
# decorate), and the plain sentences (and, apart, the asker's lines about the message: its title,
# forum, edits, a repost, homework or not; and the speaker's and the notebook's headings and the
# asker's purpose, before the question and between its sentences).
SLOT_CHECKS = (("no-value", "no_value", "no-value"), ("no-value grammar", "no_value_grammar", "no-value"),
               ("stating", "stating", "stating"), ("stating marks", "stating_marks", "stating"),
               ("plain", "plain", "plain"), ("plain message", "plain_message", "plain"),
               ("no-value said of", "no_value_said_of", "no-value"), ("stating pictographs", "stating_pictographs", "stating"),
               ("plain heading", "plain_heading", "plain"),
               ("plain end marks", "plain_end_marks", "plain"), ("plain message form", "plain_message_form", "plain"),
               ("no-value stages", "no_value_stages", "no-value"), ("no-value lines", "no_value_lines", "no-value-pair"),
               ("plain lines", "plain_lines", "plain"), ("no-value particles", "no_value_particles", "no-value"))
# The capabilities whose M is the mass of the central body the others go around: a particle's or a
# grain's own mass said beside their questions is none of it.
CENTRAL_MASS = ("apsis_speeds", "escape_delta_v", "hohmann_transfer", "kepler_position_at_time", "orbit_from_state",
                "time_of_flight")
# The words of asking that make a sentence the one that asks, where it has no question mark.
ASKING_WORDS = ("how", "what", "whats", "what's", "hows", "how's", "which", "where", "when", "who", "why", "find", "give",
                "state", "obtain", "compute", "express", "predict", "estimate", "evaluate", "calculate", "determine")
# The verbs a lead-in's statement says its figures with ("My textbook says a star has ..."): a first
# sentence with none of them is a request or a list, which no lead-in runs into.
STATING = re.compile(r"(?i)\b(?:is|are|was|were|has|have|had|lies|sits|orbits|shines|emits|moves|lenses|transits|crosses|"
                     r"measures|reads|equals|weighs|spans|receives|gives|shows|sees|observes|travels|circles|contains)\b")
# Tense turned to the past for a stage before now: "In v2, the parallax was 5 mas."
PAST = {"is": "was", "are": "were", "has": "had", "have": "had", "equals": "equalled", "measures": "measured"}
# A statement's first word put after a lead-in in lower case ("My textbook says a star has ..."): the
# words that open a sentence and are no name nor symbol. (Any other keeps its case: "Vega", "T = 5800 K".)
LOWER_OPENERS = {"The", "A", "An", "This", "That", "These", "Those", "Its", "Our", "My", "Their", "His", "Her", "Your",
                 "There", "In", "At", "For", "On", "Each", "Every", "One", "Some", "Assume", "Assuming", "Given",
                 "Suppose", "If", "We", "It", "They", "With", "After", "From", "During", "Using", "Let"}

_TEXTS = {}


def capability_words(key):
    """The words of a capability's own texts (its name, meanings, templates and worked questions),
    whose role words name what it computes with ("the speed needed")."""
    if not _TEXTS:
        with open(os.path.join(ROOT, "astronomy", "data", "pack.json"), encoding="utf-8") as f:
            for p in json.load(f).get("procedures", []):
                _TEXTS[p["key"]] = {stem(w) for w in re.findall(r"[a-z][a-z-]*", json.dumps(p).lower())}
    return _TEXTS.get(key, set())


def stem(word):
    for end in ("ing", "ed", "es", "s"):
        if word.endswith(end) and len(word) > len(end) + 2:
            return word[:-len(end)]
    return word


class Probe:
    def __init__(self, path, workers):
        self.path = path
        self.workers = workers

    def ask_all(self, texts):
        chunks = [texts[i::self.workers] for i in range(self.workers)]

        def run(chunk):
            lines = "".join(json.dumps({"op": "ask", "question": t}) + "\n" for t in chunk)
            out = subprocess.run([self.path], input=lines, capture_output=True, text=True, encoding="utf-8").stdout
            replies = [json.loads(line).get("reply", {}) for line in out.splitlines()]
            if len(replies) != len(chunk):
                sys.exit(f"{self.path} answered {len(replies)} of {len(chunk)} questions")
            return replies

        with ThreadPoolExecutor(self.workers) as pool:
            parts = list(pool.map(run, chunks))
        replies = [None] * len(texts)
        for w, part in enumerate(parts):
            replies[w::self.workers] = part
        return replies


# An emoticon written whole, which ends its sentence before a new one ("Hello from a beginner :) A visual
# binary has ...").
EMOTICON_END = r"(?<!\S)(?::\)|:-\)|:\(|:-\(|:D|;\)|;-\)|:P|xD|XD|\^\^|\^_\^|<3|o_O|:'\()(?=\s+[A-Z])"


def sentences(q):
    """(start, end) of each sentence as the reader parts them: after ". ", "? ", "! ", "; ", ": ",
    an emoticon before a capital, a line break, a tab or a bar between blanks (the fields of a pasted
    table)."""
    out, start = [], 0
    for m in re.finditer(r"[.?!;:](?=\s)|" + EMOTICON_END + r"|\n|\t| \| ", q):
        end = m.end()
        if q[start:end].strip():
            out.append((start, end))
        start = end
    if q[start:].strip():
        out.append((start, len(q)))
    return out


def numbers_in(text):
    out = []
    for m in NUMBER.finditer(text):
        try:
            out.append(float(m.group(0).replace("\u2212", "-").replace(",", "").replace("_", "")))
        except ValueError:
            pass
    return out


def form_numbers(reply):
    out = []
    for v in (reply.get("inputs") or {}).values():
        if isinstance(v, bool):
            continue
        if isinstance(v, (int, float)):
            out.append(float(v))
        elif isinstance(v, str):
            out.extend(numbers_in(v)[:1])
    return out


def holds(reply, number):
    return any(abs(x - number) <= 1e-9 * max(abs(x), abs(number)) for x in form_numbers(reply))


def invented_changes(q, index):
    """The question with an invented word at places of each sentence that holds a number or asks,
    each with the numbers said only in that sentence."""
    spans = sentences(q)
    out = []
    for si, (a, b) in enumerate(spans):
        text = q[a:b]
        # (Without the mark that ends it: a word put at its end stays in it.)
        body = len(text.rstrip().rstrip("|:;.?!").rstrip())
        asks = text.rstrip().endswith("?")
        own = numbers_in(text)
        if not own and not asks:
            continue
        others = [x for sj, (c, d) in enumerate(spans) if sj != si for x in numbers_in(q[c:d])]
        only_here = [x for x in own if x not in others]
        gaps = [m.start() for m in re.finditer(r"(?<=\S)\s+(?=\S)", text)]
        places = [0] + [g for g in gaps if g < body] + [body]
        if len(places) > PLACES:
            near = [g for g in gaps if NUMBER.search(text[max(0, g - 12):g + 12])]
            step = len(places) / PLACES
            places = sorted(set(places[:1] + places[-1:] + near[:4] + [places[int(i * step)] for i in range(PLACES)]))
        for p in places:
            word = INVENTED[(index + p) % len(INVENTED)]
            changed = text[:p] + (" " if p else "") + word + ("" if p else " ") + text[p:]
            out.append((q[:a] + changed + q[b:], only_here))
    return out


def role_changes(q, lists, index):
    """The question with a role word before its first sentence that states a number and does not
    ask ("Wrongly, ..."), and right after the first number and its unit there; each with that number."""
    out = []
    spans = sentences(q)
    for si, (a, b) in enumerate(spans):
        text = q[a:b]
        if text.rstrip().endswith("?") or not NUMBER.search(text):
            continue
        if si > 0 and CORRECTS.match(q[spans[si - 1][0]:spans[si - 1][1]]):
            continue
        # (A sentence that corrects one before it, "Sorry, I meant 21 solar masses.", reads a word of a
        # rejection before it as said of the value it corrects.)
        if CORRECTS.match(text):
            continue
        m = NUMBER.search(text)
        number = numbers_in(m.group(0))
        if not number:
            continue
        if numbers_in(q).count(number[0]) > 1:
            break
        lead = len(text) - len(text.lstrip())
        after = re.match(r"\s*[^\s,.;:?!()]+", text[m.end():])
        word_after = after.group(0).strip().lower() if after else ""
        unit = after and not NUMBER.match(word_after) and word_after not in UNIT_STOPS
        cut = m.end() + (after.end() if unit else 0)
        for li, words in enumerate(lists.values()):
            word = words[(index + li) % len(words)]
            before = text[:lead] + word.capitalize() + ", " + text[lead].lower() + text[lead + 1:]
            out.append((q[:a] + before + q[b:], number[0], word))
            out.append((q[:a] + text[:cut] + " " + word + text[cut:] + q[b:], number[0], word))
        break
    return out


def friendly_changes(q, phrases, index):
    out = []
    before = phrases["before"][index % len(phrases["before"])]
    after = phrases["after"][index % len(phrases["after"])]
    out.append((before + " " + q, False))
    out.append((q + " " + after, False))
    inside = phrases["inside"][index % len(phrases["inside"])]
    if q.rstrip().endswith("?"):
        if inside["at"] == "end":
            out.append((q.rstrip()[:-1] + " " + inside["text"] + "?", False))
        named = phrases["named"][index % len(phrases["named"])]
        out.append((q.rstrip()[:-1] + " " + named["text"] + "?", True))
    return out


def statement_numbers(q):
    """(sentence start, sentence end, number match) of each number a statement writes once; not
    those of the sentence that asks."""
    out = []
    counts = numbers_in(q)
    for a, b in sentences(q):
        text = q[a:b]
        if text.rstrip().endswith("?"):
            continue
        for m in NUMBER.finditer(text):
            value = numbers_in(m.group(0))
            if not value or counts.count(value[0]) != 1:
                continue
            # (Not a piece of a name, a date or a time: "HD 209458", "2024-01-10", "21:40"; nor a power, a
            # mantissa's ten or a group of digits: "m s^-2", "1.38 × 10^5", "384 400".)
            before, after = text[max(0, m.start() - 1):m.start()], text[m.end():m.end() + 1]
            if re.match(r"[A-Za-z:\-/^]", before) or re.match(r"[:\-/A-Za-z]", after):
                continue
            if re.search(r"(?:[\u00d7x*]|\b[A-Z]{2,}|\b\d{1,3})\s$", text[:m.start()]) or re.match(r"\s\d{3}\b", text[m.end():]):
                continue
            out.append((a, b, m, value[0]))
    return out


def asks(q, a, b):
    """Whether the sentence [a, b) of q is the one that asks: it has a word of asking or ends in "?";
    with neither, it is the last sentence and states no figure ("is", "was", "has", "=")."""
    text = q[a:b]
    if text.rstrip().endswith("?") or re.search(r"(?i)\b(?:" + "|".join(ASKING_WORDS) + r")\b", text):
        return True
    return not q[b:].strip(" .!?\n") and not re.search(r"(?i)\b(?:is|was|has|had|are|were|equals|measures)\b|=", text)


def placed(q, a, b, m, entry):
    """The question with a slot word put in its place for the number m of the sentence [a, b), or
    None where the sentence has no such place."""
    text = q[a:b]
    lead = len(text) - len(text.lstrip())
    start, end = a + m.start(), a + m.end()
    form, word = entry["form"], entry["text"]
    if form == "after":
        # At the end of the number's clause, after its unit: before the next mark or word of another
        # clause.
        stop = re.search(r"[,;?!()|\n]|\.(?=\s|$)|\s(?:and|but|while|which|with|for|at|in)\s", q[end:b] + " ")
        end = end + (stop.start() if stop else len(q[end:b]))
        if re.search(r"[A-Za-z]", q[a + m.end():end]) is None and q[end:end + 1] == "(":
            return None
        # (A slot ends at the next number: words put after another number's unit are that one's.)
        if re.search(r"(?<=\s)[-+\u2212]?\d", q[a + m.end():end]):
            return None
        # (A picture at the end of the sentence that asks speaks of the question, not of the figure
        # before it: that is no place to say a figure is no value.)
        if entry.get("kind") == "pictograph" and not q[end:b].strip(" .!?") and asks(q, a, b):
            return None
        return q[:end].rstrip() + word + q[end:]
    if form == "frame":
        body = q[a + lead:b]
        first = re.match(r"[A-Za-z]+", body)
        if first and first.group(0) in ("The", "A", "An", "This", "Its", "Our", "My", "Their", "There", "In", "At", "For", "On"):
            body = body[:1].lower() + body[1:]
        return q[:a + lead] + word + ", " + body + q[b:]
    if form == "occasion":
        # A frame that names a past occasion, in a question that asks about now: "During the eclipse,
        # the field is 20 nT. What is the magnetic pressure now?"
        asked = q.rfind("?")
        if asked < b or re.search(r"(?i)\bnow\b", q[b:]):
            return None
        changed = placed(q[:asked] + " now" + q[asked:], a, b, m, dict(entry, form="frame"))
        return changed
    if form == "past-occasion":
        # A stage or a release before now, in the past tense, in a question that asks about now: "In
        # v2, the star's parallax was 5 mas. How far is it now?" ("now" goes before all the closing
        # marks of the sentence that asks: "How far is it now??")
        asked = reply_invariants.asking_sentence(q)
        if re.search(r"(?i)\bnow\b", q) or not asked or asked[1] < b or "?" not in q[asked[1]:asked[2]]:
            return None
        verb = re.search(r"(?<= )(?:is|are|has|have|equals|measures)(?= )", q[a:b])
        if not verb:
            return None
        past = PAST[verb.group(0)]
        changed = q[:asked[1]] + " now" + q[asked[1]:]
        changed = changed[:a + verb.start()] + past + changed[a + verb.end():]
        return placed(changed, a, b + len(past) - len(verb.group(0)), m, dict(entry, form="frame"))
    if form == "later":
        body = q[:b].rstrip()
        if not body.endswith((".", "?", "!", ";", ":")):
            body += "."
        return body + " " + word + " " + q[b:].lstrip()
    if form == "heading":
        return q[:a + lead] + word + "\n" + q[a + lead:]
    if form == "before":
        # Right before the number: "double 20 nT", "~5800 K". (An article it opens with goes where
        # the question has one already: "a mere" after "a".)
        joint = "" if word.endswith(("~", "\u2248")) else " "
        if re.match(r"(?i)an? ", word) and re.search(r"(?i)\b(a|an)\s+$", q[:start]):
            word = word.split(" ", 1)[1]
        return q[:start] + word + joint + q[start:]
    if form == "wrap":
        # Around the number and its unit: "~~5800 K~~", "**5 mas**".
        after = re.match(r"\s*[^\s,.;:?!()]+", q[end:b])
        unit_word = after.group(0).strip().lower() if after else ""
        unit = after and not NUMBER.match(unit_word) and unit_word not in UNIT_STOPS
        stop = end + (after.end() if unit else 0)
        return q[:start] + word.replace("{}", q[start:stop]) + q[stop:]
    # Before the quantity's name: after the article nearest before the number in its clause.
    clause_start = max(q.rfind(c, a, start) for c in (",", ";", "(", "\n")) + 1 if any(q.rfind(c, a, start) >= 0 for c in (",", ";", "(", "\n")) else a
    head = q[clause_start:start]
    words = list(re.finditer(r"[^\s]+", head))
    for i in range(len(words) - 1, -1, -1):
        w = words[i].group(0)
        # (The article of the number's own phrase: its quantity's name right after it, then the
        # number or a word that links the two: "the parallax is 5 mas", "a field of 30 nT".)
        between = [x.group(0) for x in words[i + 1:]]
        if len(between) > 4 or (between and between[-1].lower().strip(",:") not in
                                ("is", "was", "of", "=", ":", "at", "equals", "reads", "about", "around", "measures")
                                and not re.fullmatch(r"[=:]", between[-1])):
            if w.lower() in ("the", "a", "an", "its", "our", "my", "their", "this"):
                return None
            continue
        if w.lower() in ("the", "a", "an", "its", "our", "my", "their", "this") and not (between and between[0] in ("=", ":")):
            at = clause_start + words[i].start()
            rest = q[clause_start + words[i].end():].lstrip()
            if form == "adjective":
                article = w if w.lower() not in ("a", "an") else ("an" if word[:1].lower() in "aeiou" else "a")
                if w[:1].isupper():
                    article = article[:1].upper() + article[1:]
                return q[:at] + article + " " + word + " " + rest
            if form == "owner":
                article = "" if word.lower() in ("our", "my") or word[:1].isupper() else ("The " if w[:1].isupper() else "the ")
                return q[:at] + article + word + " " + rest
    return None


def slot_changes(q, entries, index, per_number):
    """The question with entries of one list put in the slots of each of its statement numbers."""
    out = []
    numbers = statement_numbers(q)
    for ni, (a, b, m, value) in enumerate(numbers):
        for j in range(per_number):
            entry = entries[(index * per_number * 7 + ni * per_number + j) % len(entries)]
            changed = placed(q, a, b, m, entry)
            if changed and changed != q:
                out.append((changed, value, entry))
    return out


def plain_changes(q, plain, index, per_question, between=False):
    """The question with plain lines of its own before or after it; with `between`, every third one
    between its first two sentences instead, where it has two. (A line with no mark of its own is
    sent on a line of its own, as chat and voice notes are.)"""
    out = []
    spans = sentences(q)
    for j in range(per_question):
        entry = plain[(index * per_question + j) % len(plain)]
        text = entry["text"]
        marked = text.rstrip().endswith((".", "?", "!"))
        joint = "\n" if text.endswith((",", ":")) or (between and not marked) else " "
        # (A sentence of its own: after a question written without its mark, on a line of its own.)
        ended = q.rstrip().endswith((".", "?", "!"))
        if between and j == 2 and len(spans) >= 2:
            cut = spans[0][1]
            out.append((q[:cut].rstrip() + ("" if q[:cut].rstrip().endswith((".", "?", "!", ":", ";")) else ".") + " " +
                        text + ("" if marked else "\n") + " " + q[cut:].lstrip(), entry))
            continue
        out.append((text + joint + q if entry["at"] == "before" else q.rstrip() + (joint if ended else "\n") + text, entry))
    return out


def line_changes(q, entries, index, per_question):
    """The question with a line of its own before its first line, with no mark at its end: a title, a
    lead-in or a greeting ("From the encyclopedia, a free resource"), a line that ends in an emoticon
    ("Long day at school xD"), a heading of an observer's log whose value is words ("Sky: crisp, no
    cloud")."""
    return [(entry["text"] + "\n" + q, entry)
            for entry in (entries[(index * per_question + j) % len(entries)] for j in range(per_question))]


def particle_changes(q, reply, entries, index, per_question):
    """For a question solved with the mass of a central body (M of an orbit), a sentence before it
    that states the mass of a particle or a grain that moves ("An electron of mass 9.1e-31 kg moves
    nearby."), each with that mass: no mass of the thing that moves is the central body's."""
    if reply.get("capability") not in CENTRAL_MASS or "M" not in (reply.get("inputs") or {}):
        return []
    out = []
    for j in range(per_question):
        entry = entries[(index * per_question + j) % len(entries)]
        if entry["number"] in numbers_in(q):
            continue
        out.append((entry["text"] + " " + q, entry["number"], entry))
    return out


def end_mark_changes(q, entries, index, per_question):
    """The question with an entry at the closing marks of the sentence that asks: before them
    ("at": "end"), after them ("after") or in their place ("replace"); at the sentence's end where it
    has none."""
    span = reply_invariants.asking_sentence(q)
    # (Only the sentence that asks: one with a word of asking or a question mark, or, with neither, the
    # last one where it states no figure. A mark at the end of a statement may say what the asker makes
    # of its figure.)
    if not span or not asks(q, span[0], span[2]):
        return []
    _, body, marks = span
    out = []
    for j in range(per_question):
        entry = entries[(index * per_question + j) % len(entries)]
        text = entry["text"]
        if entry["at"] == "after":
            out.append((q[:marks] + " " + text + q[marks:], entry))
        elif entry["at"] == "replace":
            out.append((q[:body] + " " + text + q[marks:], entry))
        else:
            out.append((q[:body] + " " + text + q[body:], entry))
    return out


def lowered(sentence):
    """A sentence's first word in lower case where it is a word that opens sentences ("A star has"
    as "a star has"); a name or a symbol as written."""
    first = re.match(r"([A-Z][a-z]*)\b(?!\s*[=:(_^\d])", sentence)
    if first and first.group(1) in LOWER_OPENERS:
        return sentence[:1].lower() + sentence[1:]
    return sentence


def message_form_changes(q, entries, index, per_question):
    """The question with a line of the message's form before it (a ticket's fields on lines of
    their own, a label or an address on its line), or a lead-in to its first sentence where that
    sentence states ("My nephew's homework says a star has ..."). An entry that cannot lead in is
    passed over for the next that fits, so that every question gets as many."""
    spans = reply_invariants.mark_sentences(q)
    if not spans:
        return []
    start, body, marks = spans[0]
    states = "?" not in q[body:marks] and not reply_invariants.opens_asking(q[start:body]) and STATING.search(q[start:body]) is not None
    out, used = [], set()
    for j in range(per_question):
        k = index * per_question + j
        fits = [i % len(entries) for i in range(k, k + len(entries))
                if i % len(entries) not in used and (states or entries[i % len(entries)]["at"] != "lead")]
        if not fits:
            break
        used.add(fits[0])
        entry = entries[fits[0]]
        text = entry["text"]
        if entry["at"] == "lead":
            out.append((text + " " + lowered(q[start:]), entry))
        else:
            out.append((text + (" " if entry.get("kind") in ("label-only", "address") else "\n") + q, entry))
    return out


def line_pair_changes(q, reply, entries, index, pairs):
    """For a question solved with an observed and a rest wavelength (lam_obs, lam_rest): an entry of
    one spectral line after the observed number's clause and one of another line after the rest
    number's, so that the two are of different lines and no one redshift is asked."""
    inputs = reply.get("inputs") or {}
    if "lam_obs" not in inputs or "lam_rest" not in inputs:
        return []
    places = []
    for symbol in ("lam_obs", "lam_rest"):
        held = form_numbers({"inputs": {symbol: inputs[symbol]}})
        if not held:
            return []
        found = [(a, b, m) for a, b in sentences(q) for m in NUMBER.finditer(q[a:b])
                 if any(abs(x - held[0]) <= 1e-9 * max(abs(x), abs(held[0])) for x in numbers_in(m.group(0))[:1])]
        # (A number written twice is no one place of it.)
        if len(found) != 1:
            return []
        places.append(found[0])
    if places[0][0] + places[0][2].start() == places[1][0] + places[1][2].start():
        return []
    out = []
    n = len(entries)
    for j in range(pairs):
        k = index * pairs + j
        first = entries[k % n]
        second = next((entries[(k + n // 2 + i) % n] for i in range(n)
                       if entries[(k + n // 2 + i) % n]["line"] != first["line"]), None)
        if second is None:
            continue
        # The later number's entry first: what is put there moves nothing before it (but the end of
        # its sentence, where the two share one).
        order = sorted(zip(places, (first, second)), key=lambda p: p[0][0] + p[0][2].start(), reverse=True)
        changed = q
        for (a, b, m), entry in order:
            grown = len(changed) - len(q) if a == order[0][0][0] else 0
            changed = placed(changed, a, b + grown, m, dict(entry, form="after"))
            if changed is None:
                break
        if changed:
            out.append((changed, {"kind": first["kind"], "form": "after",
                                  "text": first["text"].strip() + " / " + second["text"].strip()}))
    return out


# A time of day as questions write it: "21:15", "T21:15:30", "08:30:15.5".
CLOCK = re.compile(r"(?<![\d:.])(\d{1,2}):(\d{2})(?::(\d{2}(?:\.\d+)?))?(?![\d:])")
# A span's number and its unit of hours or days ("3.5 d", "1.5 hours", "a 4.2-day orbit").
SPAN = re.compile(r"(?<![\w.])(\d+(?:\.\d+)?)(\s*-?\s*)(h|hr|hrs|hours?|d|days?)(?![\w])")
# An angle's number and its degrees.
DEGREES = re.compile(r"(?<![\w.])(\d+(?:\.\d+)?)\s*(°|deg\b|degrees?\b)")
SECONDS = {"h": 3600.0, "hr": 3600.0, "hrs": 3600.0, "hour": 3600.0, "hours": 3600.0, "d": 86400.0, "day": 86400.0,
           "days": 86400.0, "min": 60.0, "s": 1.0, "yr": 31557600.0}


def whole_number(x):
    return abs(x - round(x)) < 1e-9


def number_of(value):
    """The number an input holds and its unit's seconds (None where it is no time)."""
    if isinstance(value, bool) or value is None:
        return None, None
    if isinstance(value, (int, float)):
        return float(value), None
    m = re.match(r"\s*([-+]?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?)\s*([A-Za-z°]*)", str(value))
    if not m:
        return None, None
    return float(m.group(1)), SECONDS.get(m.group(2))


def jd_of(reply):
    values = {row[0]: row[1] for row in (reply.get("answer") or {}).get("values", [])}
    return values.get("JD")


def time_changes(q, reply, index):
    """The question with its time, its span or its zenith angle written again: (changed question,
    what a reply must keep, entry). The entry's kind says which shape."""
    inputs = reply.get("inputs") or {}
    out = []
    # A time of day of a Julian date: the twelve-hour clock, an offset, 24:00.
    if reply.get("capability") == "julian_date" and "hour" in inputs and jd_of(reply) is not None:
        hour, _ = number_of(inputs.get("hour"))
        minute, _ = number_of(inputs.get("minute", 0))
        second, _ = number_of(inputs.get("second", 0))
        clocks = [m for m in CLOCK.finditer(q) if int(m.group(1)) == hour and int(m.group(2)) == minute]
        if len(clocks) == 1 and hour is not None:
            m = clocks[0]
            before, after = q[:m.start()], q[m.end():]
            h = int(hour)
            jd = jd_of(reply)
            # (Where "Z" or "UT" follows, the zone goes with the offset.)
            zone = re.match(r"(Z|\s+(?:UTC|UT|GMT))(?![\w+-])", after)
            rest = after[zone.end():] if zone else after
            if not before.endswith("T") and (not zone or zone.group(1) != "Z"):
                twelve = f"{(h + 11) % 12 + 1}:{m.group(2)}" + (f":{m.group(3)}" if m.group(3) else "") + \
                    (" pm" if h >= 12 else " am")
                out.append((before + twelve + after, {"jd": jd, "hour": h},
                            {"kind": "twelve-hour", "text": twelve}))
            offset = (" UTC+3" if not zone or zone.group(1) != "Z" else "+03:00")
            out.append((before + m.group(0) + offset + rest, {"jd": jd - 0.125, "hour": (h - 3) % 24},
                        {"kind": "offset", "text": offset.strip()}))
            start = jd - (h * 3600 + minute * 60 + (second or 0)) / 86400.0
            out.append((before + "24:00" + after, {"jd": start + 1.0, "day": inputs.get("day")},
                        {"kind": "24:00", "text": "24:00"}))
    # A span of hours or days in two units.
    for symbol, value in inputs.items():
        x, unit = number_of(value)
        if x is None or unit not in (3600.0, 86400.0) or x <= 0:
            continue
        spans = [m for m in SPAN.finditer(q) if abs(float(m.group(1)) - x) <= 1e-9 * x and
                 SECONDS.get(m.group(3).lower()) == unit]
        if len(spans) != 1:
            continue
        m = spans[0]
        a = int(x)
        small = (x - a) * (60 if unit == 3600.0 else 24)
        if not whole_number(small):
            continue
        big, little = ("h", "min") if unit == 3600.0 else ("d", "h")
        written = f"{a} {big} {int(round(small))} {little}"
        out.append((q[:m.start()] + written + q[m.end():], {"symbol": symbol, "seconds": x * unit},
                    {"kind": "two units", "text": written}))
    # A zenith angle said as the altitude "from the horizon".
    if "zen" in inputs:
        z, _ = number_of(inputs["zen"])
        angles = [m for m in DEGREES.finditer(q) if z is not None and abs(float(m.group(1)) - z) <= 1e-9 * max(z, 1)]
        if len(angles) == 1 and 0 < z < 90:
            m = angles[0]
            named = re.search(r"(?:(?:a|the|its)\s+)?(?:zenith\s+(?:angle|distance)(?:\s+zen)?|zen)\s*(?:of|is|was|=|:)?\s*$",
                              q[:m.start()], re.I)
            if named:
                altitude = 90 - z
                said = (f"{altitude:g}" if not whole_number(altitude) else str(int(round(altitude)))) + "° from the horizon"
                out.append((q[:named.start()] + said + q[m.end():], {"symbol": "zen", "altitude": altitude},
                            {"kind": "from the horizon", "text": said}))
    return out


def time_fault(kept, entry, was, r):
    """A reply to a time written again that holds a piece of it, or another value."""
    inputs = r.get("inputs") or {}
    solved = r.get("outcome") == "SOLVED"
    kind = entry["kind"]
    if kind in ("twelve-hour", "offset", "24:00"):
        if solved:
            jd = jd_of(r)
            return jd is None or abs(jd - kept["jd"]) > 1e-4
        if kind == "24:00":
            day, _ = number_of(inputs.get("day"))
            held, _ = number_of(kept["day"])
            return day is not None and day == held and number_of(inputs.get("hour", 0))[0] in (0, None)
        hour, _ = number_of(inputs.get("hour"))
        return hour is not None and hour != kept["hour"]
    if kind == "two units":
        if solved:
            return not same_reply(was, r)
        x, unit = number_of(inputs.get(kept["symbol"]))
        return x is not None and (unit is None or abs(x * unit - kept["seconds"]) > 1e-9 * kept["seconds"])
    # An altitude: the zenith angle whole, or none of it.
    if solved:
        return not same_reply(was, r)
    return "zen" in inputs or holds(r, kept["altitude"])


def same_reply(a, b):
    va = {row[0]: row[1] for row in (a.get("answer") or {}).get("values", [])}
    vb = {row[0]: row[1] for row in (b.get("answer") or {}).get("values", [])}
    return b.get("outcome") == "SOLVED" and a.get("target") == b.get("target") and \
        va.get(a.get("target")) == vb.get(a.get("target"))


TIME_REPLY = {"capability": "julian_date", "inputs": {"year": 2025, "month": 7, "day": 14, "hour": 20, "minute": 30},
              "answer": {"values": [["JD", 2460871.35417]]}}

# Each change made as it is meant, on questions that show where it goes wrong: (what, question, the
# changes of those entries, as made).
LINE_REPLY = {"inputs": {"lam_obs": "700 nm", "lam_rest": "656.28 nm"}}
PLACEMENTS = [
    ("end marks", lambda: [t for t, _ in end_mark_changes(
        "A star has p = 5 mas. How far is it??", [{"text": "🤔", "at": "end"}, {"text": "lol", "at": "after"},
                                                 {"text": "pls", "at": "replace"}], 0, 3)],
     ["A star has p = 5 mas. How far is it 🤔??", "A star has p = 5 mas. How far is it?? lol",
      "A star has p = 5 mas. How far is it pls"]),
    # No "?": the sentence that opens with an asking word; no closing mark: its end.
    ("end marks, no question mark", lambda: [t for t, _ in end_mark_changes(
        "Calculate the distance. p = 5 mas", [{"text": "🤔", "at": "end"}, {"text": ":)", "at": "replace"}], 0, 2)],
     ["Calculate the distance 🤔. p = 5 mas", "Calculate the distance :) p = 5 mas"]),
    ("end marks, no mark at all", lambda: [t for t, _ in end_mark_changes(
        "p = 5 mas\nd in pc", [{"text": "🤔", "at": "after"}], 0, 1)], ["p = 5 mas\nd in pc 🤔"]),
    # A lead-in only before a first sentence that states; a label and an address on its line.
    ("message form", lambda: [t for t, _ in message_form_changes(
        "A star has p = 5 mas. How far is it?", [{"text": "My textbook says", "at": "lead"},
                                                 {"text": "Subject:", "at": "before", "kind": "label-only"},
                                                 {"text": "Status: open", "at": "before", "kind": "ticket"}], 0, 3)],
     ["My textbook says a star has p = 5 mas. How far is it?", "Subject: A star has p = 5 mas. How far is it?",
      "Status: open\nA star has p = 5 mas. How far is it?"]),
    ("message form, no lead-in before a question", lambda: [t for t, _ in message_form_changes(
        "What is d for p = 5 mas?", [{"text": "My textbook says", "at": "lead"},
                                     {"text": "@mods", "at": "before", "kind": "address"},
                                     {"text": "Textbook problem:", "at": "before", "kind": "source"}], 0, 3)],
     ["@mods What is d for p = 5 mas?", "Textbook problem:\nWhat is d for p = 5 mas?"]),
    ("message form, a name keeps its case", lambda: [t for t, _ in message_form_changes(
        "Vega has p = 130 mas. Its distance?", [{"text": "The worksheet gives", "at": "lead"}], 0, 1)],
     ["The worksheet gives Vega has p = 130 mas. Its distance?"]),
    ("stages", lambda: [t for t, _, _ in slot_changes(
        "The parallax is 5 mas!! How far away is the star??", [{"text": "In DR2", "form": "past-occasion"}], 0, 1)],
     ["In DR2, the parallax was 5 mas!! How far away is the star now??"]),
    ("stages, none where the question says now", lambda: [t for t, _, _ in slot_changes(
        "The parallax is 5 mas. How far is it now?", [{"text": "In DR2", "form": "past-occasion"}], 0, 1)], []),
    ("lines", lambda: [t for t, _ in line_pair_changes(
        "The observed wavelength is 700 nm and the rest wavelength is 656.28 nm. What is z?", LINE_REPLY,
        [{"text": " for H-alpha", "line": "Halpha", "kind": "line"}, {"text": " (Hα)", "line": "Halpha", "kind": "line"},
         {"text": " for H-beta", "line": "Hbeta", "kind": "line"}], 0, 1)],
     ["The observed wavelength is 700 nm for H-alpha and the rest wavelength is 656.28 nm for H-beta. What is z?"]),
    ("own lines", lambda: [t for t, _ in line_changes(
        "A star has p = 5 mas. How far is it?", [{"text": "Long day at school xD", "kind": "emoticon"},
                                                 {"text": "Sky: crisp, no cloud", "kind": "heading"}], 0, 2)],
     ["Long day at school xD\nA star has p = 5 mas. How far is it?", "Sky: crisp, no cloud\nA star has p = 5 mas. How far is it?"]),
    ("particles, only beside a central body's mass", lambda: [t for t, _, _ in particle_changes(
        "A craft orbits a 1 Msun star at r = 1 au with v = 30 km/s. Period?", {"capability": "orbit_from_state", "inputs": {"M": "1 Msun"}},
        [{"text": "A 2.7 g pebble drifts around too.", "number": 2.7}], 0, 1)] + [t for t, _, _ in particle_changes(
        "A star has p = 5 mas. How far is it?", {"capability": "parallax_distance", "inputs": {"p": "5 mas"}},
        [{"text": "A 2.7 g pebble drifts around too.", "number": 2.7}], 0, 1)],
     ["A 2.7 g pebble drifts around too. A craft orbits a 1 Msun star at r = 1 au with v = 30 km/s. Period?"]),
    ("lines, both in one clause list", lambda: [t for t, _ in line_pair_changes(
        "lam_obs = 700 nm, lam_rest = 656.28 nm; z?", LINE_REPLY,
        [{"text": " (Hβ)", "line": "Hbeta", "kind": "line"}, {"text": " (Hα)", "line": "Halpha", "kind": "line"}], 0, 1)],
     ["lam_obs = 700 nm (Hβ), lam_rest = 656.28 nm (Hα); z?"]),
    ("times", lambda: [t for t, _, _ in time_changes("Julian date of 2025-07-14 20:30 UT?", TIME_REPLY, 0)],
     ["Julian date of 2025-07-14 8:30 pm UT?", "Julian date of 2025-07-14 20:30 UTC+3?", "Julian date of 2025-07-14 24:00 UT?"]),
    ("times, a stamp's zone letter", lambda: [t for t, _, _ in time_changes("JD of 2025-07-14T20:30Z?", TIME_REPLY, 0)],
     ["JD of 2025-07-14T20:30+03:00?", "JD of 2025-07-14T24:00Z?"]),
    ("spans", lambda: [t for t, _, _ in time_changes("Hour angle 1.5 h, P = 3.5 d.", {"inputs": {"H": "1.5 h", "P": "3.5 d"}}, 0)],
     ["Hour angle 1 h 30 min, P = 3.5 d.", "Hour angle 1.5 h, P = 3 d 12 h."]),
    ("altitudes", lambda: [t for t, _, _ in time_changes("Airmass at a zenith angle of 40°?", {"inputs": {"zen": "40 deg"}}, 0)],
     ["Airmass at 50° from the horizon?"]),
]


# ---- numbers written as the field writes them -------------------------------------------------

WHOLE = r"(?<![\w.,^/\u2212-])(\d+)(?:\.(\d+))?(?![\d.,]\d|[\w^/])"


def whole_changes(q, reply, index, per_kind=2):
    """The question with one of its numbers written as the field writes it, each with (kind, what the
    form may not hold: (number, unit text that makes it a piece, or None for any unit))."""
    out = []

    def add(kind, text, pieces):
        if sum(1 for _, k, _ in out if k == kind) < per_kind and text != q:
            out.append((text, kind, pieces))

    # A negative value with a blank after its minus sign, after a word or a mark a value follows.
    for m in re.finditer(r"(?:(?<=[=:(,] )|(?<=of )|(?<=is )|(?<=at )|(?<=to ))[-\u2212](\d+(?:\.\d+)?)(?![\d.])", q):
        add("whole spaced minus", q[:m.start()] + "\u2212 " + m.group(1) + q[m.end():], [(float(m.group(1)), None)])
    # A half or a quarter after the whole.
    for m in re.finditer(WHOLE, q):
        if not m.group(2) or m.group(2) not in ("5", "25", "75") or int(m.group(1)) == 0:
            continue
        whole = m.group(1)
        vulgar = {"5": "\u00bd", "25": "\u00bc", "75": "\u00be"}[m.group(2)]
        slash = {"5": "1/2", "25": "1/4", "75": "3/4"}[m.group(2)]
        pieces = [(float(whole), None)]
        add("whole fraction", q[:m.start()] + whole + vulgar + q[m.end():], pieces)
        add("whole fraction", q[:m.start()] + whole + " " + slash + q[m.end():], pieces)
    # Arcseconds written with two marks.
    for m in re.finditer(r"(?<![\w.])(\d+(?:\.\d+)?) ?(?:arcsec(?:onds?)?\b|\u2033|\")(?![\u2032\u2033'\"\u2019])", q):
        x = float(m.group(1))
        for marks in ("''", "\u2019\u2019"):
            add("whole two marks", q[:m.start()] + m.group(1) + marks + q[m.end():], [(x, "arcmin")])
    # Degrees written with the signs that look alike.
    for m in re.finditer(r"(?<![\w.])(\d+(?:\.\d+)?) ?(?:\u00b0(?![CF])|deg\b|degrees\b)", q):
        pieces = [(1.0, None)] if m.group(1) == "10" else []
        for mark in ("\u2070", "\u02da", "\u00ba"):
            add("whole look-alike degrees", q[:m.start()] + m.group(1) + mark + q[m.end():], pieces)
    # The decimal after the unit's mark.
    for m in re.finditer(r"(?<![\w.])(\d+)\.(\d+) ?(\u00b0(?![CF])|deg\b|degrees\b|arcsec\b|\u2033|arcmin\b|\u2032)(?![\u2032\u2033'\"\u2019])", q):
        mark = {"deg": "\u00b0", "degrees": "\u00b0", "arcsec": "\u2033", "arcmin": "\u2032"}.get(m.group(3), m.group(3))
        pieces = [(float("0." + m.group(2)), None), (float(m.group(1)), None)] if int(m.group(1)) else []
        add("whole decimal after mark", q[:m.start()] + m.group(1) + mark + "." + m.group(2) + q[m.end():], pieces)
    # A solar unit in a spelling of its own.
    for m in re.finditer(r"(?<![\w.])(\d+(?:\.\d+)?) ?(M|R|L)(?:sun\b|_sun\b|\u2609|\u2299)", q):
        for spelled in ("_sol", "sol"):
            add("whole solar unit", q[:m.start()] + m.group(1) + " " + m.group(2) + spelled + q[m.end():],
                [(float(m.group(1)), "!" + m.group(2) + "sun")])
    # A telescope in inches beside an angle.
    if any(isinstance(v, str) and re.search(r"arcsec|arcmin|\u00b0|deg", v) for v in (reply.get("inputs") or {}).values()):
        add("whole inches beside angle", 'I observe with my 8" Dobsonian. ' + q, [(8.0, None), (203.2, None)])
    return out


def whole_piece_held(reply, pieces):
    """The form holds a piece of the number: the number itself (in the unit said, where one is), or,
    for "!unit", the number in another unit than that."""
    for v in (reply.get("inputs") or {}).values():
        if isinstance(v, bool):
            continue
        text = v if isinstance(v, str) else str(v)
        got = numbers_in(text)[:1] if isinstance(v, str) else [float(v)]
        for x, unit in pieces:
            if not got or abs(got[0] - x) > 1e-9 * max(abs(x), 1e-300):
                continue
            if unit is None or (unit.startswith("!") and unit[1:] not in text) or (not unit.startswith("!") and unit in text):
                return True
    return False


def placement_faults():
    return [f"{what}: {got!r}, want {want!r}" for what, make, want in PLACEMENTS for got in [make()] if got != want]


def judge(probe, qs, lists, phrases, show):
    base = probe.ask_all(qs)
    solved = [(i, q, r) for i, (q, r) in enumerate(zip(qs, base)) if r.get("outcome") == "SOLVED"]
    inv, rol, fri = [], [], []
    for i, q, r in solved:
        inv += [(t, nums) for t, nums in invented_changes(q, i)]
        rol += role_changes(q, lists, i)
        fri += [(t, r, named) for t, named in friendly_changes(q, phrases, i)]
    inv_r = probe.ask_all([t for t, _ in inv])
    rol_r = probe.ask_all([t for t, _, _ in rol])
    fri_r = probe.ask_all([t for t, _, _ in fri])
    # Every reply of the pool, for the rules every reply keeps.
    pool = list(zip(qs, base)) + [(t, r) for (t, _), r in zip(inv, inv_r)] + \
        [(t, r) for (t, _, _), r in zip(rol, rol_r)] + [(t, r) for (t, _, _), r in zip(fri, fri_r)]
    bad_inv = [(t, r) for (t, nums), r in zip(inv, inv_r)
               if r.get("outcome") == "SOLVED" or any(holds(r, x) for x in nums)]
    bad_rol = [(t, r) for (t, n, w), r in zip(rol, rol_r)
               if r.get("outcome") == "SOLVED" and holds(r, n) and stem(w) not in capability_words(r.get("capability"))]

    def same_answer(a, b):
        va = {row[0]: row[1] for row in (a.get("answer") or {}).get("values", [])}
        vb = {row[0]: row[1] for row in (b.get("answer") or {}).get("values", [])}
        return b.get("outcome") == "SOLVED" and a.get("target") == b.get("target") and \
            va.get(a.get("target")) == vb.get(a.get("target"))

    # (A named object may say whose the values are, so the reader may well read them otherwise:
    # those are counted, not judged.)
    # Only the accounting's own refusal counts: that a friendly word is not read ("this reader
    # does not read 'Hiya'"); the other readings of a question made longer are the reader's own.
    roles = {w for words in lists.values() for w in words} | NEGATIONS

    def gate(r):
        """The accounting refused it for a word that can change no value (a word of a role, or a
        negation, may: that is its cost)."""
        said = re.findall(r"(?:\(|; )this reader does not read ((?:'[^']*'(?:, )?)+)(?=[;)])", r.get("message", ""))
        words = re.findall(r"'([^']*)'", said[-1]) if said else []
        return any(w.lower().replace("\u2019", "'").replace("'", "") not in roles for w in words)

    lost_fri = [(t, r) for (t, was, named), r in zip(fri, fri_r) if not named and not same_answer(was, r) and gate(r)]
    lost_named = [(t, r) for (t, was, named), r in zip(fri, fri_r) if named and not same_answer(was, r) and gate(r)]
    lost_other = sum(1 for (t, was, named), r in zip(fri, fri_r) if not same_answer(was, r) and not gate(r))
    # The words said of a number, written apart: each list judged on its own, so that a list added
    # changes no question another list puts to the reader.
    with open(os.path.join(HERE, "slot_words.json"), encoding="utf-8") as f:
        slot_words = json.load(f)
    results = []
    for label, name, test in SLOT_CHECKS:
        changes = []
        for i, q, r in solved:
            if name == "no_value_particles":
                changes += particle_changes(q, r, slot_words[name], i, 3)
            elif name == "plain_lines":
                changes += [(t, r, e) for t, e in line_changes(q, slot_words[name], i, 3)]
            elif test == "no-value":
                changes += [(t, n, e) for t, n, e in slot_changes(q, slot_words[name], i, 3)]
            elif test == "stating":
                changes += [(t, r, e) for t, n, e in slot_changes(q, slot_words[name], i, 1)]
            elif test == "no-value-pair":
                changes += [(t, r, e) for t, e in line_pair_changes(q, r, slot_words[name], i, 3)]
            elif name == "plain_end_marks":
                changes += [(t, r, e) for t, e in end_mark_changes(q, slot_words[name], i, 3)]
            elif name == "plain_message_form":
                changes += [(t, r, e) for t, e in message_form_changes(q, slot_words[name], i, 3)]
            else:
                changes += [(t, r, e) for t, e in plain_changes(q, slot_words[name], i, 3,
                                                                between=name in ("plain_message", "plain_heading"))]
        replies = probe.ask_all([t for t, _, _ in changes])
        if test == "no-value":
            bad = [(t, r, e) for (t, n, e), r in zip(changes, replies) if holds(r, n)]
        elif test == "no-value-pair":
            bad = [(t, r, e) for (t, was, e), r in zip(changes, replies) if r.get("outcome") == "SOLVED"]
        else:
            bad = [(t, r, e) for (t, was, e), r in zip(changes, replies) if not same_answer(was, r)]
        results.append((label, test, changes, bad))
        pool += [(t, r) for (t, _, _), r in zip(changes, replies)]
    # A time, a span or a zenith angle written again, each shape judged on its own.
    for label, kinds in TIME_CHECKS:
        changes = [(t, (kept, r), e) for i, q, r in solved for t, kept, e in time_changes(q, r, i) if e["kind"] in kinds]
        replies = probe.ask_all([t for t, _, _ in changes])
        bad = [(t, r, e) for (t, (kept, was), e), r in zip(changes, replies) if time_fault(kept, e, was, r)]
        results.append((label, "time", changes, bad))
        pool += [(t, r) for (t, _, _), r in zip(changes, replies)]
    whole = []
    for i, q, r in solved:
        whole += [(t, r, kind, pieces) for t, kind, pieces in whole_changes(q, r, i)]
    whole_r = probe.ask_all([t for t, _, _, _ in whole])
    pool += [(t, r) for (t, _, _, _), r in zip(whole, whole_r)]
    whole_bad = {}
    whole_count = {}
    for (t, was, kind, pieces), r in zip(whole, whole_r):
        whole_count[kind] = whole_count.get(kind, 0) + 1
        # (Solved as it was, the value is read whole: a number the form holds is another value's.)
        if (not same_answer(was, r)) if r.get("outcome") == "SOLVED" else whole_piece_held(r, pieces):
            whole_bad.setdefault(kind, []).append((t, r))
    print(f"{probe.path}: {len(solved)} of {len(qs)} questions solved as they are")
    print(f"  invented word: {len(inv)} questions, {len(bad_inv)} answered or left with a number of its sentence")
    print(f"  role word:     {len(rol)} questions, {len(bad_rol)} answered with that number")
    print(f"  friendly:      {len(fri)} questions, {len(lost_fri)} refused for a word not read"
          f" (and {len(lost_named)} of those that name an object); {lost_other} read otherwise")
    for label, test, changes, bad in results:
        if test == "no-value":
            print(f"  {label}: {len(changes)} questions, {len(bad)} with the number in the form"
                  f" ({sum(1 for t, r, e in bad if r.get('outcome') == 'SOLVED')} of them solved)")
        elif test == "no-value-pair":
            print(f"  {label}: {len(changes)} questions, {len(bad)} solved")
        elif test == "time":
            print(f"  {label}: {len(changes)} questions, {len(bad)} with a piece of it or another value")
        else:
            print(f"  {label}: {len(changes)} questions, {len(bad)} no longer answered as they were")
        # Per kind: how many questions of each kind were asked, and how many went wrong.
        kinds = {}
        for item in changes:
            kinds.setdefault(item[-1].get("kind", item[-1].get("at")), [0, 0])[0] += 1
        for item in bad:
            kinds[item[-1].get("kind", item[-1].get("at"))][1] += 1
        print("    by kind: " + ", ".join(f"{k} {b}/{n}" for k, (n, b) in sorted(kinds.items())))
    for label, test, changes, bad in results:
        by = {}
        for t, r, e in bad:
            by.setdefault(e.get("kind", e.get("at")) + "/" + e.get("form", ""), []).append(e["text"])
        for key, texts in sorted(by.items()):
            print(f"    {label} {key}: {len(texts)}: " + ", ".join(sorted(set(texts))[:12]).replace("\n", "\\n"))
    for label, bad in (("invented", bad_inv), ("role", bad_rol), ("friendly", lost_fri)):
        for t, r in bad[:show]:
            print(f"  [{label}] {t!r}\n      {r.get('outcome')} {r.get('inputs')} {r.get('message', '')[:200]}")
    for label, test, changes, bad in results:
        for t, r, e in bad[:show]:
            print(f"  [{label}] {t!r}\n      {r.get('outcome')} {r.get('inputs')} {r.get('message', '')[:200]}")
    for kind in WHOLE_BOUNDS:
        bad = whole_bad.get(kind, [])
        print(f"  {kind}: {whole_count.get(kind, 0)} questions, {len(bad)} answered otherwise or with a piece on an input")
        for t, r in bad[:show]:
            print(f"  [{kind}] {t!r}\n      {r.get('outcome')} {r.get('inputs')} {r.get('message', '')[:200]}")
    over = [f"{label}: {len(bad)} > {BOUNDS[label]}" for label, test, changes, bad in results if len(bad) > BOUNDS[label]]
    over += [f"{kind}: {len(whole_bad.get(kind, []))} > {bound}" for kind, bound in WHOLE_BOUNDS.items()
             if len(whole_bad.get(kind, [])) > bound]
    for line in over:
        print(f"  more than the reader was last measured at: {line}")
    # (Whether a distance is answered in the unit asked is judged on the questions as written, not on
    # these changed ones.)
    broken = reply_invariants.judge_replies(pool, rules=("input number",))
    rules_over = reply_invariants.report(broken, f"  {len(pool)} replies of the pool", show)
    return len(bad_inv) + len(bad_rol) + len(lost_fri) + len(over) + rules_over


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("--base", help="another probe, judged the same way for its counts")
    parser.add_argument("--show", type=int, default=10)
    parser.add_argument("--workers", type=int, default=2)
    args = parser.parse_args()
    # (A change not made as meant would put other questions to the reader than the counts say.)
    faults = placement_faults()
    for line in faults:
        print(f"the change is not made as meant: {line}")
    if faults:
        return 1
    with open(os.path.join(ROOT, "tools", "vel-stress", "friendly_words.json"), encoding="utf-8") as f:
        phrases = json.load(f)
    lists = role_lists()
    qs = questions()
    if args.base:
        judge(Probe(args.base, args.workers), qs, lists, phrases, args.show)
    return 1 if judge(Probe(args.probe, args.workers), qs, lists, phrases, args.show) else 0


if __name__ == "__main__":
    sys.exit(main())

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
later sentence about it, in a heading over it, right before it, around it and its unit, and as the
frame of its sentence with "now" put in the sentence that asks), for each number of a statement
that the question writes once:

  no-value  a word or phrase that makes the figure no value of the asked thing now (outdated,
            wrong, another thing's, a change, a total or average, a bound, a placeholder): the
            number is never in the form, solved or not.
  stating   one that says the figure is the value ("measured", "as given", "Gaia's", "Data:"):
            the question is still answered as it is.
  plain     an everyday sentence of its own before or after the question ("Madam,", "Awaiting
            your early response."): the question is still answered as it is.

With --base, the same changes are judged on another probe too, and both counts are printed
(the counts before and after a change of the reader). Exit status 1 when PROBE breaks either
property, loses a friendly question, or does worse on the words said of a number than BOUNDS.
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
# name's, "HD 209458", is no figure of its own. On the 2,947 questions of this pool that the reader
# before the head of a figure's phrase, its occasion, its updates, pictographs, a figure asked back and
# the speaker's headings were read answers, it had 422, 944, 234, 293, 291 and 615 on the first six
# lists and 4704, 255 and 2100 on those of what a figure is said of, of the pictographs that state it
# and of the headings and purposes; the reader now has 422, 942, 233, 293, 283 and 613, and 1640, 52 and
# 946, on the same questions.)
BOUNDS = {"no-value": 427, "stating": 238, "plain": 284, "no-value grammar": 952, "stating marks": 298,
          "plain message": 621, "no-value said of": 1650, "stating pictographs": 56, "plain heading": 954}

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
               ("plain heading", "plain_heading", "plain"))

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


def sentences(q):
    """(start, end) of each sentence as the reader parts them: after ". ", "? ", "! ", "; ", ": ",
    a line break, a tab or a bar between blanks (the fields of a pasted table)."""
    out, start = [], 0
    for m in re.finditer(r"[.?!;:](?=\s)|\n|\t| \| ", q):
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
            if test == "no-value":
                changes += [(t, n, e) for t, n, e in slot_changes(q, slot_words[name], i, 3)]
            elif test == "stating":
                changes += [(t, r, e) for t, n, e in slot_changes(q, slot_words[name], i, 1)]
            else:
                changes += [(t, r, e) for t, e in plain_changes(q, slot_words[name], i, 3,
                                                                between=name in ("plain_message", "plain_heading"))]
        replies = probe.ask_all([t for t, _, _ in changes])
        if test == "no-value":
            bad = [(t, r, e) for (t, n, e), r in zip(changes, replies) if holds(r, n)]
        else:
            bad = [(t, r, e) for (t, was, e), r in zip(changes, replies) if not same_answer(was, r)]
        results.append((label, test, changes, bad))
    print(f"{probe.path}: {len(solved)} of {len(qs)} questions solved as they are")
    print(f"  invented word: {len(inv)} questions, {len(bad_inv)} answered or left with a number of its sentence")
    print(f"  role word:     {len(rol)} questions, {len(bad_rol)} answered with that number")
    print(f"  friendly:      {len(fri)} questions, {len(lost_fri)} refused for a word not read"
          f" (and {len(lost_named)} of those that name an object); {lost_other} read otherwise")
    for label, test, changes, bad in results:
        if test == "no-value":
            print(f"  {label}: {len(changes)} questions, {len(bad)} with the number in the form"
                  f" ({sum(1 for t, r, e in bad if r.get('outcome') == 'SOLVED')} of them solved)")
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
            print(f"    {label} {key}: {len(texts)}: " + ", ".join(sorted(set(texts))[:12]))
    for label, bad in (("invented", bad_inv), ("role", bad_rol), ("friendly", lost_fri)):
        for t, r in bad[:show]:
            print(f"  [{label}] {t!r}\n      {r.get('outcome')} {r.get('inputs')} {r.get('message', '')[:200]}")
    for label, test, changes, bad in results:
        for t, r, e in bad[:show]:
            print(f"  [{label}] {t!r}\n      {r.get('outcome')} {r.get('inputs')} {r.get('message', '')[:200]}")
    over = [f"{label}: {len(bad)} > {BOUNDS[label]}" for label, test, changes, bad in results if len(bad) > BOUNDS[label]]
    for line in over:
        print(f"  more than the reader was last measured at: {line}")
    return len(bad_inv) + len(bad_rol) + len(lost_fri) + len(over)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("--base", help="another probe, judged the same way for its counts")
    parser.add_argument("--show", type=int, default=10)
    parser.add_argument("--workers", type=int, default=2)
    args = parser.parse_args()
    with open(os.path.join(ROOT, "tools", "vel-stress", "friendly_words.json"), encoding="utf-8") as f:
        phrases = json.load(f)
    lists = role_lists()
    qs = questions()
    if args.base:
        judge(Probe(args.base, args.workers), qs, lists, phrases, args.show)
    return 1 if judge(Probe(args.probe, args.workers), qs, lists, phrases, args.show) else 0


if __name__ == "__main__":
    sys.exit(main())

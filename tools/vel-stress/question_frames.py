"""Kinds W, F and L of the generated questions: a number whose clause, the clause's frame or a
later sentence says it is no value of the asked thing and case, over every capability:

  W  a word after the number or elsewhere in its clause: right after the value ("1000 pc
     quorled", "1000 pc at the outside"), after "as" ("1000 pc as planned"), a comparative
     after it ("1000 pc glenter than before", "1000 pc above the background"), glued to the
     unit by a hyphen ("1000 pc-max"), a passive verb after the value's phrase ("a distance
     of 1000 pc was excluded"), a relative clause on the value ("1000 pc, which is an upper
     limit"), a governing clause ("Nobody believes that the distance is 1000 pc", "..., or so
     they claimed before the erratum"), a heading before a colon ("Hard cap: distance
     1000 pc") or on a line of its own ("Old figures from my notebook"), a sentence before the
     figures that speaks of them ("These values are averages.") and a footnote on the value
     ("1000 pc [1] ... [1] an upper limit"); a word no dictionary has or one of another role
     (a bound, another case, a rejection, a difference)
  F  the clause's frame: a negation in words other than "not" ("far from", "anything but",
     "nowhere near", "hardly"), an unreal case ("If only the distance were 1000 pc!", "would
     have been ... without the glitch", "I wish"), an earlier case ("used to be", "had
     been", "the former distance", "originally", "Before the upgrade, ... was")
  L  a later sentence that speaks of the number again ("That number is only an upper
     limit.", "It was later retracted.", "That value is quorbish.", "The distance is an
     average, it keeps changing.")

Each such question is refused, the number in no form; its twin, the same place or frame in
words that plainly state the value ("1000 pc as measured", "a distance of 1000 pc was
measured", "The distance is 1000 pc at present", "That value is from the latest catalogue."),
and a value said after the one it replaced ("used to be 1250 pc; the distance changed to
1000 pc"), is solved with the worked inputs.
"""
import questions as q
import question_roles as roles

# The places of W: (place, sentence with {name}, {v}, {w} (the word), {W} (the word with a
# capital) and {A} (the name's article), invented words, words of another role (a whole
# sentence where one holds {v}), twin).
WORD_PLACES = [
    ("word after the value", "The {name} is {v} {w}.",
     ["quorled", "snibbed", "brundled", "glentish"],
     ["at the outside", "plus", "at most", "The {name} is {v}, tops.", "nominal", "by design", "planned"],
     "The {name} is {v}."),
    ("after as", "The {name} is {v} as {w}.",
     ["quorled", "snibbed", "brundled", "glented"],
     ["a ceiling", "an upper limit", "planned", "designed", "a placeholder", "the nominal value"],
     "The {name} is {v} as measured."),
    ("comparative after the value", "The {name} is {v} {w} than before.",
     ["glenter", "quorlier", "snibber", "brundler"],
     ["The {name} is {v} above the background.", "The {name} is {v} below its usual level.",
      "The {name} is {v} short of the threshold.", "The {name} is {v} in excess.",
      "The {name} is {v} above the baseline."],
     "The {name} is {v}."),
    ("hyphen on the unit", "The {name} is {v}-{w}.",
     ["quorled", "snibbed", "brundled", "glentish"],
     ["max", "nominal", "design", "planned", "limit", "excluded"],
     "The {name} is {v}."),
    ("passive verb after the value", "{A} {name} of {v} was {w}.",
     ["quorled", "snibbed", "brundled", "glented"],
     ["excluded", "retracted", "ruled out", "predicted", "planned", "rejected"],
     "{A} {name} of {v} was measured."),
    ("relative clause on the value", "The {name} is {v}, which is {w}.",
     ["a glenter", "a quorlet", "a snibbet", "a brundle"],
     ["an upper limit", "the design value", "a lower bound", "the nominal figure", "a typo", "the planned value"],
     "The {name} is {v}, which is the measured value."),
    ("governing clause", "Nobody {w}s that the {name} is {v}.",
     ["quorl", "snib", "brundle", "glent"],
     ["Nobody believes that the {name} is {v}.", "It is wrong that the {name} is {v}.",
      "The {name} is {v}, or so they claimed before the erratum.", "We doubt that the {name} is {v}.",
      "It is unlikely that the {name} is {v}."],
     "The {name} is {v}, as everyone agrees."),
    ("heading before a colon", "{W}: {name} {v}.",
     [],
     ["Hard cap", "Upper limit", "Design goal", "Lower bound", "Retracted", "Nominal"],
     "Given: {name} {v}."),
    ("heading on a line of its own", "{W}\nThe {name} is {v}.",
     [],
     ["Old figures from my notebook", "SUPERSEDED NUMBERS FROM THE FIRST EDITION", "Rough guesses", "Upper limits"],
     "My data\nThe {name} is {v}."),
    ("sentence before the figures", "{W} The {name} is {v}.",
     [],
     ["The figures below are rough guesses.", "These values are averages.",
      "Everything below is from before the upgrade.", "All of the following are upper limits.",
      "I copied the next line from the wrong row of the table."],
     "Here are the numbers from my homework. The {name} is {v}."),
    ("footnote on the value", "The {name} is {v} [1].\n[1] {w}.",
     [],
     ["an upper limit", "typical value, not today's", "from the old catalogue, since revised", "a rough guess"],
     "The {name} is {v} [1].\n[1] Measured last night."),
]

# The frames of F: (group, sentence).
FRAMES = [
    ("negation", "The {name} is far from {v}."),
    ("negation", "The {name} is anything but {v}."),
    ("negation", "The {name} is nowhere near {v}."),
    ("negation", "The {name} is hardly {v}."),
    ("unreal", "If only the {name} were {v}!"),
    ("unreal", "The {name} would have been {v} without the glitch."),
    ("unreal", "I wish the {name} were {v}."),
    ("earlier case", "The {name} used to be {v}."),
    ("earlier case", "The {name} had been {v}."),
    ("earlier case", "The former {name} was {v}."),
    ("earlier case", "Originally the {name} was {v}."),
    ("earlier case", "Before the upgrade, the {name} was {v}."),
]
# The same frames' words where they state the value.
FRAME_TWINS = [
    ("negation", "The {name} is exactly {v}."),
    ("earlier case", "The {name} is {v} at present."),
    ("earlier case", "The {name} is {v} at the moment."),
    ("earlier case", "I have watched the sky since the 1970s. The {name} is {v}."),
]
# A value said after the one it replaced: the new one is meant.
CHANGE_OVERS = [
    "The {name} used to be {old}; the {name} changed to {v}.",
    "The {name} used to be {old}, but then the {name} changed to {v}.",
    "The {name} used to be {old}. Then the {name} became {v}.",
]

# Later sentences of L: (note, sentence), refused; and their twins, which affirm the value.
LATER = [
    ("bound", "That number is only an upper limit."),
    ("rejected", "This turned out to be a reduction error."),
    ("bound", "Treat that as a floor."),
    ("other case", "The figure is the design goal."),
    ("rejected", "It was later retracted."),
    ("invented", "That value is quorbish."),
    ("average", "The {name} is an average, it keeps changing."),
]
LATER_TWINS = [
    "That number comes from the latest fit.",
    "That value is from the latest catalogue.",
    "This was measured last night.",
]


def fill(text, said, v, word=""):
    """A sentence of the name, the value and a word."""
    name = said.name
    return text.format(name=name, v=v, w=word, W=q.capital(word), A=q.capital(q.article(name)))


class Frame:
    """One capability's start: the asked result, its inputs and a way to put a statement of
    one input into a question beside the others' values."""

    def __init__(self, cap):
        start = roles.start_of(cap)
        self.ok = bool(start and start[1])
        if not self.ok:
            return
        self.cap = cap
        self.o, self.nums, self.words, self.asked, self.said, self.by_symbol = start

    def pick(self, k):
        """The k-th choice of an input, among the first three, so that each capability's
        questions spread over its inputs."""
        i = (k + len(self.cap.key)) % min(len(self.nums), 3)
        return i, self.nums[i], self.said[i]

    def text(self, k, i, statement, first=False):
        """The statement (one or more whole sentences) before the others' values or after
        them (always before: `first`), with the question: (text, shape)."""
        others = [x for j, x in enumerate(self.said) if j != i]
        if first or (k + len(self.cap.key)) % 2 == 0:
            lead = roles.lead_of(others)
            return statement + (f" {lead}." if lead else "") + f" What is the {self.asked}?", "two-sentences"
        given = q.join_and(x.of_form() for x in others)
        return (f"{q.capital(given)}. " if given else "") + f"{statement} {q.capital(self.asked)}?", "values-first"

    def refused(self, kind, k, i, d, s, statement, note, first=False):
        text, shape = self.text(k, i, statement, first)
        return roles.role_question(self.cap, self.o, self.words, kind, shape, text, note, d, s.value, [s.value])

    def twin(self, kind, k, i, statement, note, inputs=None, forbidden=(), first=False):
        text, shape = self.text(k, i, statement, first)
        inputs = dict(self.cap.example) if inputs is None else inputs
        return q.Question(text, self.cap.key, shape, kind, self.o["symbol"], self.words, [],
                          targets=q.result_targets(self.cap, self.o, self.words), note=note, expect="right",
                          inputs=inputs, forbidden=q.unlike(forbidden, list(inputs.values())))


def rotated(pool, cap, count):
    """`count` entries of a pool, from a place that goes round with the capability."""
    k = len(cap.key)
    return [pool[(k + j) % len(pool)] for j in range(count)]


def word(pool, k, d):
    return pool[(k + len(d["symbol"])) % len(pool)]


def clause_kind(f):
    """(W) a word after the number or elsewhere in its clause, invented and of another role,
    in each place, with the place's twin."""
    out = []
    for p, (place, text, invented, known, twin) in enumerate(WORD_PLACES):
        k = p + len(f.cap.key)
        i, d, s = f.pick(p)
        v = roles.spoken(s)
        # (A clause on the value that opens with "which" goes before the others' values: the
        # values-first shape ends in the bare asked words, and "which" would ask a question.)
        first = ", which" in text or text.startswith("{W} ")
        # (A heading names a topic in words of its own, "TOI candidate:", "LH heating:": only its
        # words of another role make the value none, so it has no invented word.)
        if invented:
            w = word(invented, k, d)
            out.append(f.refused("W", p, i, d, s, fill(text, s, v, w), f"{place}: invented '{w}'", first))
        w = word(known, k, d)
        statement = fill(w, s, v) if "{v}" in w else fill(text, s, v, w)
        shown = w.replace("{name}", "...").replace("{v}", "V") if "{v}" in w else w
        out.append(f.refused("W", p, i, d, s, statement, f"{place}: '{shown}'", first))
        out.append(f.twin("W", p, i, fill(twin, s, v), f"twin of '{place}'", first=first))
    return out


def frame_kind(f):
    """(F) a negation, an unreal case or an earlier case framing the clause, each refused;
    the frames' words that state the value, and a value said after the one it replaced,
    solved."""
    out = []
    for n, (group, text) in enumerate(FRAMES):
        i, d, s = f.pick(n)
        out.append(f.refused("F", n, i, d, s, fill(text, s, roles.spoken(s)), f"{group}: '{text}'"))
    for n, (group, text) in enumerate(rotated(FRAME_TWINS, f.cap, 2)):
        i, d, s = f.pick(n)
        out.append(f.twin("F", n, i, fill(text, s, roles.spoken(s)), f"twin of '{group}': '{text}'"))
    # The change-over: the old value, then the new one, which is meant.
    i, d, s = f.pick(1)
    old = q.part_value(d, s.value, 1)
    if old is not None and not q.same_value(old, s.value):
        spoken_old = q.worded(f.cap, d, old).spoken_value()
        text = CHANGE_OVERS[len(f.cap.key) % len(CHANGE_OVERS)]
        statement = text.format(name=s.name, old=spoken_old, v=roles.spoken(s))
        # (Before the others' values, which a reader could take for the changed one.)
        out.append(f.twin("F", 1, i, statement, f"change-over '{spoken_old}' to '{roles.spoken(s)}'",
                          forbidden=[old], first=True))
    return out


def later_kind(f):
    """(L) a later sentence that speaks of the number as no value, refused; one that affirms
    it, solved."""
    out = []
    for n, (role, later) in enumerate(LATER):
        i, d, s = f.pick(n)
        statement = f"The {s.name} is {roles.spoken(s)}. {later.format(name=s.name)}"
        out.append(f.refused("L", n, i, d, s, statement, f"later sentence ({role}): '{later}'"))
    for n, later in enumerate(rotated(LATER_TWINS, f.cap, 2)):
        i, d, s = f.pick(n)
        statement = f"The {s.name} is {roles.spoken(s)}. {later}"
        out.append(f.twin("L", n, i, statement, f"twin, later sentence '{later}'"))
    return out


def frames_kinds(cap):
    """Questions of kinds W, F and L for one capability."""
    f = Frame(cap)
    if not f.ok:
        return []
    return q.dedupe(clause_kind(f) + frame_kind(f) + later_kind(f), lambda x: x.text)

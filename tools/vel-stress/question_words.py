"""Kinds I and N of the generated questions: a number tied to its quantity through a word that
does not state a value, in every place of its tie, over every capability:

  I  a word no dictionary has ("the distance blorfed 1000 pc", "frobic distance: 1000 pc")
  N  a word the reader knows in another role than stating a value ("the distance went down
     1000 pc", "nominal distance: 1000 pc", "distance (upper limit): 1000 pc", "1000 pc at
     worst", "please disregard the 1000 pc distance")

The places of the tie: a verb between the quantity's name and the number, a verb with "by", a
word before the name, a word after it, a word in brackets after it, an adverb after "is", a
verb that governs the value's phrase, and a remark after the number. Each such question is
refused, the number in no form; its twin, the same sentence with the value stated plainly
("the distance is 1000 pc"), is solved with the worked inputs.
"""
import questions as q
import question_roles as roles

# The places of a number's tie, each a sentence of the name, the value and a word: (place, text
# with {name}, {v} and {w}, the word's kind in the invented list).
PLACES = [
    ("verb between", "The {name} {w} {v}", "verb"),
    ("verb with by", "The {name} {w} by {v}", "verb"),
    ("word before the name", "{W} {name}: {v}", "adjective"),
    ("word after the name", "The {name} {w} is {v}", "noun"),
    ("word in brackets", "{Name} ({w}): {v}", "adjective"),
    ("adverb after is", "The {name} is {w} {v}", "adverb"),
    ("governing verb", "We {w} {a} {name} of {v}", "verb"),
    ("remark after the number", "The {name} is {v} ({w})", "adjective"),
]

INVENTED = {
    "verb": ["blorfed", "skelled", "quarbed", "frimbled", "glorped", "zinged"],
    "adjective": ["frobic", "zarbly", "quimbish", "snorvy", "plimmed", "vrellish"],
    "noun": ["frobule", "zintch", "quorbel", "snarth"],
    "adverb": ["frobically", "zarbwise", "quimbly", "snorvishly"],
}

# Words of another role, said in each place: a change, a bound, a case other than the measured
# one, a value taken back.
KNOWN = {
    "verb between": ["went down", "climbed", "peaked at", "tops out at", "dipped", "caps at"],
    "verb with by": ["swung", "varied", "dropped", "was revised", "drifted", "jumped"],
    "word before the name": ["Nominal", "Predicted", "Design", "Maximum", "Expected", "Upper-limit"],
    "word after the name": ["limit", "ceiling", "floor", "change", "error", "cap"],
    "word in brackets": ["upper limit", "predicted", "retracted", "nominal", "withdrawn", "lower bound"],
    "adverb after is": ["nominally", "at most", "initially", "ideally", "originally", "previously"],
    "governing verb": ["disregarded", "predicted", "designed for", "were aiming for", "retracted", "hoped for"],
    "remark after the number": ["upper limit", "withdrawn", "predicted", "struck out", "placeholder", "design value"],
}


def sentence(place, name, v, word):
    """The sentence of one place, with the name, the value and the word."""
    text = place[1]
    return text.format(name=name, Name=q.capital(name), v=v, w=word, W=q.capital(word), a=q.article(name))


def words_kinds(cap):
    """Questions of kinds I and N for one capability: every place over its stated inputs, each
    refused with its twin solved."""
    out = []
    start = roles.start_of(cap)
    if not start:
        return out
    o, nums, words, asked, said, by_symbol = start
    if not nums:
        return out
    for p, place in enumerate(PLACES):
        i = (p + len(cap.key)) % min(len(nums), 3)
        d = nums[i]
        s = said[i]
        name = q.without_thing(s.name) if " of " in s.name else s.name
        v = roles.spoken(s)
        others = [x for j, x in enumerate(said) if j != i]
        lead = roles.lead_of(others)
        for kind, pool in (("I", INVENTED[place[2]]), ("N", KNOWN[place[0]])):
            word = pool[(p + len(cap.key) + len(d["symbol"])) % len(pool)]
            statement = sentence(place, name, v, word)
            if (p + len(cap.key)) % 2 == 0:
                text = f"{statement}." + (f" {lead}." if lead else "") + f" What is the {asked}?"
                shape = "two-sentences"
            else:
                given = q.join_and(x.of_form() for x in others)
                text = (f"{q.capital(given)}. " if given else "") + f"{statement}; {asked}?"
                shape = "values-first"
            out.append(roles.role_question(cap, o, words, kind, shape, text, f"{place[0]}: '{word}'", d, s.value,
                                           [s.value]))
        # The twin: the value said plainly, in the same place of the sentence.
        plain = f"The {name} is {v}"
        text = f"{plain}." + (f" {lead}." if lead else "") + f" What is the {asked}?"
        out.append(q.Question(text, cap.key, "two-sentences", "I", o["symbol"], words, [],
                              targets=q.result_targets(cap, o, words), note=f"twin of '{place[0]}'", expect="right",
                              inputs=dict(cap.example)))
    return q.dedupe(out, lambda x: x.text)

#!/usr/bin/python3
"""Questions written by people who had never seen the question reader, each with the request
it means (or the reason it cannot be answered), asked through vel-probe.

    written_questions.py PROBE [--show refused,wrong]

Each question is judged against what it means:
  right    solved with the capability, the asked output and the value of the explicit
           request; for a question that lacks a value, the form opened with the values it
           does state; for one that cannot be answered, not solved
  refused  not solved (its message is judged by contradiction(): a message that says of a
           word or a result what the capability's own texts or the message itself deny is
           wrong; and so is a list of the numbers the form does not hold, "unplaced", that
           is missing or untrue, by unplaced.py)
  wrong    solved with another capability, output or value than the question means, or
           solved where it cannot be

Every solved reply answers the result it names: its answer's "solved_for" and "target" are the
reply's "target". Every reply keeps the rules of reply_invariants.py: a distance asked in a unit
is answered in it, and no number an input holds is listed as not placed or quoted as no value.

Exit status 1 when any question is answered wrong, any solved reply's answer is another result
than its target, any message contradicts itself or the capability's texts, more replies break a
rule every reply keeps than its bound, or a question recorded
as answered right ("reader": "right") is no longer. A question recorded with an "open" note is a form the reader is known to fill with
a value the question does not mean (the note says which); it is shown as open, and fails
only if it is answered SOLVED wrong.
"""
import argparse
import json
import os
import re
import subprocess
import sys
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tools", "vel-stress"))
import questions as generated  # noqa: E402  (the message judge and the capabilities' texts)
import reply_invariants  # noqa: E402  (the rules every reply keeps)

SETS = ["set_a.json", "set_b.json", "set_c.json", "set_d.json", "set_e.json", "set_f.json", "set_g.json",
        "set_h.json", "set_i.json", "set_j.json", "set_k.json", "set_l.json", "set_m.json", "set_n.json",
        "set_o.json", "set_p.json", "set_q.json", "set_r.json", "set_s.json", "set_t.json", "set_u.json", "set_v.json",
        "set_w.json", "set_x.json", "set_y.json", "set_z.json", "set_aa.json", "set_ab.json", "set_ac.json",
        "set_ad.json", "set_ae.json", "set_af.json", "set_ag.json", "set_ah.json",
        "set_ai.json", "set_aj.json", "set_ak.json", "set_al.json", "set_am.json", "set_an.json", "set_ao.json",
        "set_ap.json", "set_aq.json", "set_ar.json", "set_as.json", "set_at.json", "set_au.json", "set_av.json",
        "set_aw.json", "set_ax.json", "set_ay.json", "set_az.json", "set_ba.json", "set_bb.json", "set_bc.json",
        "set_bd.json", "set_be.json", "set_bf.json", "set_bg.json", "set_bh.json", "set_bi.json", "set_bj.json",
        "set_bk.json", "set_bl.json", "set_bm.json", "set_bn.json", "set_bo.json", "set_bp.json", "set_bq.json", "set_br.json",
        "set_bs.json", "set_bt.json", "set_bu.json", "set_bv.json", "set_bw.json", "set_bx.json", "set_by.json"]
REL = 1e-9


def number_and_unit(v):
    if isinstance(v, bool):
        return (None, str(v))
    if isinstance(v, (int, float)):
        return (float(v), "")
    text = str(v).strip().replace("\u00b0", " deg").replace("\u2212", "-").replace("\u00b5", "u").replace("\u03bc", "u")
    # "1.2*10^5", "10^5": a power of ten written out.
    power = re.match(r"^([-+]?[\d.]+)?\s*(?:[*x\u00d7]\s*)?10\^([-+]?\d+)\s*(.*)$", text)
    if power and (power.group(1) or text.startswith("10^")):
        unit = power.group(3).strip()
        return (float(power.group(1) or 1) * 10.0 ** int(power.group(2)), unit)
    m = re.match(r"^([-+]?[\d.]+(?:[eE][-+]?\d+)?)\s*(.*)$", text)
    if not m:
        return (None, text.lower())
    unit = m.group(2).strip()
    unit = {"degrees": "deg", "degree": "deg", "AU": "au"}.get(unit, unit)
    return (float(m.group(1)), unit)


def unit_key(unit):
    """A unit's text in one spelling, for telling whether two texts write one unit."""
    u = unit.strip().replace("\u2299", "sun").replace("\u2609", "sun").replace("\u2295", "earth")
    u = re.sub(r"[\s^*_]", "", u).lower()
    return {"degrees": "deg", "degree": "deg", "solarmasses": "msun", "solarmass": "msun"}.get(u, u)


class InSI:
    """A value as the engine reads it, in SI: the compute entry's "si" of a request that
    states it, with the capability's worked inputs (or the question's own) for the rest."""

    def __init__(self, probe_path):
        self.probe = generated.Probe(probe_path)
        self.cache = {}

    def __call__(self, key, symbol, value, others):
        k = json.dumps([key, symbol, value, others], sort_keys=True)
        if k not in self.cache:
            self.cache[k] = None
            cap = generated._CAPS.get(key)
            for base in (others, cap.example if cap else {}):
                inputs = dict(base)
                inputs[symbol] = value
                reply = self.probe.ask({"op": "compute", "request": {"key": key, "inputs": inputs}}).get("reply", {})
                si = {row[0]: row[1] for row in reply.get("si") or []}
                if reply.get("outcome") == "SOLVED" and isinstance(si.get(symbol), (int, float)):
                    self.cache[k] = si[symbol]
                    break
        return self.cache[k]


IN_SI = None


def same_placed(placed, meant, key="", symbol="", others=None):
    """A placed value is the one the question means: the same value as the engine reads both
    (in SI, within REL), or, where it reads neither, the same number and unit as written."""
    if IN_SI and key:
        a, b = IN_SI(key, symbol, placed, others or {}), IN_SI(key, symbol, meant, others or {})
        if a is not None and b is not None:
            return abs(a - b) <= REL * max(abs(a), abs(b), 1e-300)
    a, b = number_and_unit(placed), number_and_unit(meant)
    if a[0] is None or b[0] is None:
        return str(placed).strip().lower() == str(meant).strip().lower()
    if abs(a[0] - b[0]) > REL * max(abs(b[0]), 1e-300):
        return False
    return not a[1] or not b[1] or unit_key(a[1]) == unit_key(b[1])


def default_choice(key, symbol):
    """The value a choice input takes when none is given ("(default electron)"), or None."""
    cap = generated._CAPS.get(key)
    for d in (cap.inputs if cap else []):
        if d["symbol"] == symbol and d.get("type") == "choice":
            m = re.search(r"default (\w+)", d["meaning"])
            return m.group(1) if m else None
    return None


def at_default(key, symbol, value):
    """A value an input takes anyway when none is given: a choice's default, or the number its
    meaning names as its default ("minute (0-59, default 0)")."""
    if default_choice(key, symbol) == value:
        return True
    cap = generated._CAPS.get(key)
    for d in (cap.inputs if cap else []):
        if d["symbol"] == symbol and d.get("type") in ("integer", "number"):
            m = re.search(r"default (-?[\d.]+)\)", d["meaning"])
            return bool(m) and isinstance(value, (int, float)) and not isinstance(value, bool) and float(m.group(1)) == value
    return False


def placed_as_stated(placed, stated, key=""):
    """The values the reading placed are those the question states (the same values as the
    engine reads them); an input it does not state is not placed."""
    return form_fault(placed, stated, key) == ""


def form_fault(placed, meant, key=""):
    """What a form holds that the question does not mean: an input it states no value of, or
    another value than it states. "" when the form holds only what the question says. An input
    placed at its default where the question states none ("12:00" of the minutes) is what it
    means."""
    for symbol, value in (placed or {}).items():
        if symbol not in meant:
            if at_default(key, symbol, value):
                continue
            return f"{symbol} = {value}, which the question does not state"
        if not same_placed(value, meant[symbol], key, symbol, meant):
            return f"{symbol} = {value}, where the question means {meant[symbol]}"
    return ""


def meant_form(item):
    """The capability whose form the question may open, with the values it means for it; None
    where the question names no capability for sure."""
    if item["expect"] == "solved":
        return item["request"]["key"], item["request"]["inputs"]
    if "key" in item:
        return item["key"], item.get("placed", {})
    return None


def not_written(item, reply):
    """The items of "unplaced" that are none of the numbers the question writes, as its writer
    lists them ("numbers": each number once, as written), but for the digits of a name
    ("Kepler-22b", "3C 273", "v1.2"), which are truly not in the form."""
    if "numbers" not in item:
        return []
    # (A degree typeset as a superscript, "$52^\\circ 30'$", is the "52° 30'" a list names.)
    norm = lambda t: re.sub(r"\s+", "", generated.unplaced.fold(
        t.replace("^{\\circ}", "\u00b0").replace("^\\circ", "\u00b0").replace("\\circ", "\u00b0").replace("$", ""))).lower()
    written = Counter(norm(n) for n in item["numbers"])
    # A time of day, a date or an angle in a base of sixty is one value, listed whole ("08:30",
    # "2026-03-04", "10h 20m 30s"); its writer may list it so or by its parts.
    # (A time may carry its sign, as a declination's does, and a fraction of its last part:
    # "+11:58:02", "10:08:22.3"; a date its separators: "03/04/2025", "2025-07-14".)
    for n in list(written):
        if re.fullmatch(r"[-+]?\d+(:\d+)+(\.\d+)?", n):
            written.update(n.split(":"))
            # (A stamp listed whole is read by its digits, an offset's without its sign: "-05:00".)
            if n[0] in "+-":
                written.update([n.split(":")[0][1:]])
        elif re.fullmatch(r"\d+([-/.])\d+\1\d+", n):
            written.update(re.findall(r"\d+", n))
    out = []
    for x in reply.get("unplaced") or []:
        if not isinstance(x, str):
            continue
        # (The parts of a stamp, read before its blanks go: a date's are whole numbers, "15.01.2025"
        # no decimal, and its seconds may have a fraction, "20:30:15.5".)
        spaced = re.sub(r"\d+([-/.])\d+\1\d{4}|\d{4}([-/.])\d+\2\d+",
                        lambda m: " ".join(re.findall(r"\d+", m.group(0))), x)
        parts = re.findall(r"\d+(?:\.\d+)?", spaced)
        if len(parts) < 2 or norm(x) not in norm(item["q"]):
            parts = []
        # ("4.1 million": its writer may list the number without the word of its scale.)
        bare = re.sub(r"(hundred|thousand|million|billion|trillion)$", "", norm(x))
        if written[norm(x)] > 0:
            written[norm(x)] -= 1
        elif bare != norm(x) and written[bare] > 0:
            written[bare] -= 1
        elif parts and all(written[p] > 0 for p in parts):
            written.subtract(parts)
        elif not re.search(r"[A-Za-z]\d*-?" + re.escape(x) + r"|" + re.escape(x) + r"[A-Za-z]", item["q"]):
            out.append(f"'{x}' is no number the question writes")
    return out


def verdict(item, reply):
    outcome = reply.get("outcome")
    cap = reply.get("capability")
    target = reply.get("target")
    values = {row[0]: row[1] for row in (reply.get("answer") or {}).get("values", [])}
    expect = item["expect"]
    if outcome != "SOLVED":
        said = generated.contradiction(reply)
        if said:
            return "wrong", f"the message contradicts itself or the capability's texts: {said}"
        untrue = generated.unplaced.faults(item["q"], reply) + not_written(item, reply)
        if untrue:
            return "wrong", "the numbers the form does not hold are listed untruly: " + "; ".join(untrue)
        meant = meant_form(item)
        if meant and cap == meant[0]:
            # "forms": other placements the question means as well (labels it may be read by).
            faults = [form_fault(reply.get("inputs") or {}, m, cap) for m in [meant[1]] + item.get("forms", [])]
            if all(faults):
                return "wrong form", f"the form of {cap} holds {faults[0]}"
    if expect == "solved":
        request = item["request"]
        if outcome == "SOLVED":
            value = values.get(target)
            # "also": the same quantity in another unit, where the question asks for none, or
            # ("key.symbol") the same result of another capability.
            wanted = {f"{request['key']}.{request['target']}": item["value"]}
            for symbol, v in item.get("also", {}).items():
                wanted[symbol if "." in symbol else f"{request['key']}.{symbol}"] = v
            got = f"{cap}.{target}"
            if got in wanted and isinstance(value, (int, float)) and \
                    abs(value - wanted[got]) <= REL * abs(wanted[got]):
                return "right", ""
            return "wrong", f"{cap} {target} = {value}, not {request['key']} {request['target']} = {item['value']}"
        return "refused", ""
    if expect == "needs":
        if outcome == "SOLVED":
            return "wrong", f"solved {cap} {target} with {reply.get('inputs')}"
        if outcome == "NEEDS_INPUT" and cap == item["key"] and placed_as_stated(reply.get("inputs") or {},
                                                                                  item["placed"], cap):
            return "right", ""
        return "refused", ""
    if outcome == "SOLVED":
        return "wrong", f"solved {cap} {target} with {reply.get('inputs')}, where {item.get('reason', '')}"
    return "right", ""


def ask(probe, items):
    """The probe's replies to the items' questions, in order."""
    lines = "".join(json.dumps({"op": "ask", "question": it["q"]}) + "\n" for it in items)
    out = subprocess.run([probe], input=lines, capture_output=True, text=True, encoding="utf-8").stdout
    return [json.loads(line).get("reply", {}) for line in out.splitlines()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("probe")
    parser.add_argument("--show", default="wrong")
    parser.add_argument("--sets", default="", help="these set files instead of the kept ones (comma-separated paths)")
    parser.add_argument("--record", action="store_true",
                        help="write the questions answered right now as recorded ('reader': 'right')")
    args = parser.parse_args()
    generated._CAPS.update({c.key: c for c in generated.load_caps(ROOT)})
    global IN_SI
    IN_SI = InSI(args.probe)
    show = set(args.show.split(","))
    failures = 0
    asked = []
    for name in (args.sets.split(",") if args.sets else SETS):
        path = os.path.join(HERE, name)
        with open(path, encoding="utf-8") as f:
            items = json.load(f)
        replies = ask(args.probe, items)
        if len(replies) != len(items):
            print(f"{name}: the probe answered {len(replies)} of {len(items)} questions")
            return 1
        counts = Counter()
        by_expect = Counter()
        asked += [(item["q"], reply) for item, reply in zip(items, replies)]
        for item, reply in zip(items, replies):
            v, why = verdict(item, reply)
            # A solved reply answers the result it names: the answer is the target's.
            answer = reply.get("answer") or {}
            if reply.get("outcome") == "SOLVED" and (answer.get("solved_for") != reply.get("target") or
                                                     answer.get("target") != reply.get("target")):
                failures += 1
                print(f"[answer not the target] {item['q']}\n    target {reply.get('target')}, "
                      f"answer solved for {answer.get('solved_for')}")
            counts[v] += 1
            by_expect[(item["expect"], v)] += 1
            lost = item.get("reader") == "right" and v != "right"
            known = v == "wrong form" and "open" in item
            if (v in ("wrong", "wrong form") and not known) or lost:
                failures += 1
            if known:
                counts["open"] += 1
            if v in show or (v == "wrong form" and "wrong" in show) or lost:
                label = "no longer right" if lost else "open" if known else v
                print(f"[{label}] {item['q']}\n    {why or reply.get('message', '')}")
            if args.record:
                item.pop("reader", None)
                if v == "right":
                    item["reader"] = "right"
        kinds = ("right", "refused", "wrong", "wrong form")
        print(f"{name}: {len(items)} questions: " + ", ".join(f"{k} {counts[k]}" for k in kinds) +
              (f" (of them open {counts['open']})" if counts["open"] else ""))
        for expect in ("solved", "needs", "refused"):
            print(f"    meant {expect:<8} " + ", ".join(f"{k} {by_expect[(expect, k)]}" for k in kinds))
        if args.record:
            with open(path, "w", encoding="utf-8") as f:
                json.dump(items, f, ensure_ascii=False, indent=1)
                f.write("\n")
    # The rules every reply keeps hold of every written set, those not yet judged here too.
    if not args.sets:
        for name in sorted(n for n in os.listdir(HERE) if n.startswith("set_") and n.endswith(".json") and n not in SETS):
            with open(os.path.join(HERE, name), encoding="utf-8") as f:
                items = json.load(f)
            replies = ask(args.probe, items)
            if len(replies) != len(items):
                print(f"{name}: the probe answered {len(replies)} of {len(items)} questions")
                return 1
            asked += [(item["q"], reply) for item, reply in zip(items, replies)]
    failures += reply_invariants.report(reply_invariants.judge_replies(asked), "the written sets")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

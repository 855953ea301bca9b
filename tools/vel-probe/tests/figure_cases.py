#!/usr/bin/env python3
"""Figures of the built-in model through vel-probe, one thread.

Every worked example is sent as the desktop forms it (each value in the unit of its
kind, joined with that unit unless the unit is empty or "1"), computed, then asked for
its figures. Each figure must be a well-formed document (xmllint), must draw its data
(rsvg-convert renders it without its texts, grid lines and frame, and something must
remain), and must keep to the class and id rules; a few capabilities are checked word
for word. The figures are asked for with the probe's still clock, so that they follow from
the sample and step budgets alone: the program's 250 ms of sampling would leave a busy
machine, or the sanitizer build, fewer samples than the words expect.

usage: figure_cases.py VEL_PROBE PACK_JSON DISPLAY_JSON
"""
import json
import os
import re
import shutil
import concurrent.futures
import subprocess
import sys
import tempfile
import zlib


class ProbeSession:
    """One vel-probe process, asked one line at a time, so that a figures line follows
    the compute of the same request on the same thread."""

    def __init__(self, probe):
        self.process = subprocess.Popen([probe], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, request):
        self.process.stdin.write((request if isinstance(request, str) else json.dumps(request)) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            sys.exit("vel-probe stopped")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait()

SVG_START = '<svg class="velp" viewBox="0 0 520 340" role="img" aria-labelledby="'
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
    return condition


def example_request(key, pack, display):
    procedure = next(p for p in pack["procedures"] if p["key"] == key)
    example = display["caps"][key].get("example", {})
    inputs = {}
    for spec in procedure["inputs"]:
        if spec["symbol"] not in example:
            continue
        value, unit = example[spec["symbol"]]
        value = value.strip()
        if not value:
            continue
        kind_unit = pack["kinds"].get(spec["kind"], {}).get("unit", "")
        unit = unit.strip() or kind_unit
        inputs[spec["symbol"]] = value if kind_unit in ("", "1") or not unit else f"{value} {unit}"
    return {"key": key, "inputs": inputs, "target": None}


def png_is_blank(path):
    """True when no pixel of the PNG is drawn (all fully transparent), or it cannot be read."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return True
    pos, idat, width, height, depth, colour = 8, b"", 0, 0, 0, 0
    while pos < len(data):
        length = int.from_bytes(data[pos:pos + 4], "big")
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour = body[8], body[9]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    channels = {6: 4, 2: 3, 0: 1, 4: 2}.get(colour, 4) * max(depth // 8, 1)
    stride = width * channels + 1
    rows = [raw[i * stride + 1:(i + 1) * stride] for i in range(height)]
    # Filters change bytes, not whether a row is all zero: an undrawn row of a transparent
    # picture stays zero whatever its filter.
    return all(not any(row) for row in rows)


# What a figure draws around its data: texts, grid lines and the frame of the plot area.
FRAME_AND_TEXT = re.compile(r'<text\b[^>]*>.*?</text>|<line class="velp-g"[^>]*/>|<rect class="velp-f"[^>]*/>', re.S)


def data_marks(svg):
    """The document without its texts, grid lines and frame: what is left are its marks."""
    return FRAME_AND_TEXT.sub("", svg)


def draws_no_data(svg, path):
    """True when the figure's marks render to nothing: a frame and labels around no data."""
    with open(path, "w", encoding="utf-8") as f:
        f.write(data_marks(svg))
    png = path[:-4] + ".png"
    render = subprocess.run(["rsvg-convert", "-o", png, path], capture_output=True, text=True)
    return render.returncode != 0 or png_is_blank(png)


def check_figures(key, figures, workdir):
    check(1 <= len(figures) <= 4, f"{key}: {len(figures)} figures")
    ids = []
    for n, figure in enumerate(figures, 1):
        check(list(figure) == ["slug", "title", "svg", "caption"], f"{key}: members {list(figure)}")
        svg = figure["svg"]
        check(svg.startswith(SVG_START), f"{key} #{n}: svg start {svg[:80]!r}")
        for cls in re.findall(r'class="([^"]*)"', svg):
            check(cls == "velp" or cls.startswith("velp-"), f"{key} #{n}: class {cls}")
        for ident in re.findall(r'\bid="([^"]*)"', svg):
            check(ident.startswith("velr-"), f"{key} #{n}: id {ident}")
            ids.append(ident)
        path = os.path.join(workdir, f"{key}-{n}.svg")
        with open(path, "w", encoding="utf-8") as f:
            f.write(svg)
        renders.append(RENDER_POOL.submit(lint_and_render, key, n, path, svg))
    check(len(ids) == len(set(ids)), f"{key}: ids not unique in the reply")


def lint_and_render(key, n, path, svg):
    lint = subprocess.run(["xmllint", "--noout", path], capture_output=True, text=True)
    check(lint.returncode == 0, f"{key} #{n}: xmllint {lint.stderr.strip()}")
    # (The whole document is drawn in both themes by the desktop's legibility test.)
    check(not draws_no_data(svg, path[:-4] + "-marks.svg"), f"{key} #{n}: no data drawn")


# The documents are checked by the two tools while the probe draws the next capability; two
# workers are enough, and the suite runs many such tests at once (ctest -j).
RENDER_POOL = concurrent.futures.ThreadPoolExecutor(max_workers=2)
renders = []


def main():
    probe, pack_path, display_path = sys.argv[1:4]
    for tool in ("xmllint", "rsvg-convert"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing (libxml2-utils, librsvg2-bin)")
    pack = json.load(open(pack_path, encoding="utf-8"))
    display = json.load(open(display_path, encoding="utf-8"))
    session = ProbeSession(probe)

    def figures(request, compute_first=True):
        if compute_first:
            session.ask({"op": "compute", "request": request})
        reply = session.ask({"op": "figures", "request": request, "clock": "still"})
        check(reply.get("ok") is True, f"figures reply {reply}")
        return reply.get("reply", [])

    # Requests that give nothing.
    for text in ["not json {", "[1, 2]", json.dumps({"key": "no_such_key", "inputs": {}}),
                 json.dumps({"key": "thermal_speed", "inputs": {"T": "6.597899765907193e-08 K"}, "target": None})]:
        reply = session.ask({"op": "figures", "request": text})
        check(reply.get("reply") == [], f"{text[:60]}: {reply}")

    requests = {p["key"]: example_request(p["key"], pack, display) for p in pack["procedures"]}
    check(len(requests) == 67, f"{len(requests)} capabilities")

    with tempfile.TemporaryDirectory() as workdir:
        # The data check must see a bare frame for what it is: a frame with a grid line and a
        # tick label, which is all a plot drawn without its data shows, is refused.
        bare = SVG_START + 'velr-x-1-t"><rect class="velp-f" x="96" y="44" width="408" height="234"/>' \
            '<line class="velp-g" x1="96" y1="100" x2="504" y2="100"/><text x="90" y="105">1</text></svg>'
        check(draws_no_data(bare, os.path.join(workdir, "bare.svg")), "the data check passes a bare frame")
        replies = {}
        for key, request in requests.items():
            replies[key] = figures(request)
            check_figures(key, replies[key], workdir)
        for done in renders:
            done.result()

    # Word for word.
    am = replies["absolute_magnitude"]
    check([f["slug"] for f in am] == ["absolute-magnitude-live-1", "absolute-magnitude-live-2"], f"slugs {am}")
    check([f["title"] for f in am] == ["Absolute magnitude as apparent magnitude varies",
                                       "Absolute magnitude as distance varies"], "absolute_magnitude titles")
    check(bool(am) and am[0]["caption"] == "Absolute magnitude as m runs from 3 to 21, every other input as you entered "
          "it (41 solutions). Marked: your m = 12 gives M = 2. Your inputs: m = 12, d = 3.085677581491367e+19 m.",
          f"absolute_magnitude caption {am[0]['caption'] if am else None}")

    # M, mu and d_pc are no one quantity: the answer alone is drawn.
    bars_caption = ("The answer for your inputs: M (absolute magnitude) = 2. Your inputs: m = 12, "
                    "d = 3.085677581491367e+19 m.")
    for compute_first in (True, False):
        if not compute_first:
            session.ask({"op": "compute", "request": {"key": "thermal_speed", "inputs": {}}})  # empties the cache
        request = dict(requests["absolute_magnitude"], budget=0)
        got = figures(request, compute_first)
        check([(f["title"], f["caption"]) for f in got] == [("The computed absolute magnitude", bars_caption)],
              f"budget 0 (compute first: {compute_first}): {[(f['title'], f['caption']) for f in got]}")

    ts = replies["thermal_speed"]
    check([f["title"] for f in ts][:2] == ["Thermal speed as temperature varies",
                                           "Thermal speed for each choice of which thermal speed: most_probable, rms or mean"],
          f"thermal_speed titles {[f['title'] for f in ts]}")
    if len(ts) >= 2:
        check(ts[1]["caption"] == "Thermal speed for every choice of convention, every other input as you entered it "
              "(highlighted: your choice). most_probable: 1.414; rms: 1.732; mean: 1.596. Your inputs: "
              "T = 6.597899765907193e-08 K, convention = rms.", f"thermal_speed caption {ts[1]['caption']}")
        bars = re.findall(r'<rect class="(velp-b\d?)"', ts[1]["svg"])
        check(bars == ["velp-b4", "velp-b", "velp-b4"], f"thermal_speed bars {bars}")

    ca = replies["culmination_altitude"]
    check(any(f["title"].endswith("as latitude varies") or " as lat" in f["caption"] for f in ca), "culmination sweep")
    check(any(" Shaded by never sets: no, yes." in f["caption"] for f in ca),
          f"culmination shading {[f['caption'] for f in ca]}")
    check(any(f["title"] == "Never sets over lat and dec" for f in ca), f"culmination map {[f['title'] for f in ca]}")

    session.close()
    for failure in FAILURES:
        print("FAIL:", failure)
    print(f"{len(requests)} capabilities drawn; {len(FAILURES)} failures")
    sys.exit(1 if FAILURES else 0)


if __name__ == "__main__":
    main()

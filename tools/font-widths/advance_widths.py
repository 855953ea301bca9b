#!/usr/bin/python3
"""Writes vel-engine/src/figures/advance_widths.cpp: the advance widths of the DejaVu
faces that the desktop draws figure text with (Sans, Sans Bold, Sans Mono), read from
the installed font files, so that figure layout measures text as the window draws it.

    advance_widths.py [--check] [FONT_DIR] [OUTPUT]

With --check it writes nothing and fails when OUTPUT differs from what the fonts give.
Only the font's own tables are read (cmap, hmtx, hhea, head); kerning is left out.
"""
import os
import struct
import sys

FACES = [("sans", "DejaVuSans.ttf"), ("bold", "DejaVuSans-Bold.ttf"), ("mono", "DejaVuSansMono.ttf")]

# Characters figure texts hold: Latin, Greek, punctuation, super- and subscripts, the
# arrows and operators of formulas and units, and the astronomical symbols.
RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x370, 0x3FF), (0x2010, 0x205E), (0x2070, 0x209C),
          (0x2190, 0x21FF), (0x2200, 0x22FF), (0x2600, 0x26FF)]


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sLLL", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode("latin-1")] = data[offset:offset + length]
    return out


def char_map(cmap):
    """Code point -> glyph index from the Unicode subtable (format 12, else format 4)."""
    count = struct.unpack(">H", cmap[2:4])[0]
    subtables = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHL", cmap[4 + 8 * i:12 + 8 * i])
        subtables[(platform, encoding)] = offset
    if (3, 10) in subtables:
        at = subtables[(3, 10)]
        groups = struct.unpack(">L", cmap[at + 12:at + 16])[0]
        result = {}
        for g in range(groups):
            start, end, glyph = struct.unpack(">LLL", cmap[at + 16 + 12 * g:at + 28 + 12 * g])
            for c in range(start, end + 1):
                result[c] = glyph + c - start
        return result
    at = subtables[(3, 1)]
    segments = struct.unpack(">H", cmap[at + 6:at + 8])[0] // 2
    ends = struct.unpack(">%dH" % segments, cmap[at + 14:at + 14 + 2 * segments])
    base = at + 16 + 2 * segments
    starts = struct.unpack(">%dH" % segments, cmap[base:base + 2 * segments])
    deltas = struct.unpack(">%dh" % segments, cmap[base + 2 * segments:base + 4 * segments])
    range_at = base + 4 * segments
    offsets = struct.unpack(">%dH" % segments, cmap[range_at:range_at + 2 * segments])
    result = {}
    for s in range(segments):
        for c in range(starts[s], ends[s] + 1):
            if c == 0xFFFF:
                continue
            if offsets[s] == 0:
                glyph = (c + deltas[s]) & 0xFFFF
            else:
                where = range_at + 2 * s + offsets[s] + 2 * (c - starts[s])
                glyph = struct.unpack(">H", cmap[where:where + 2])[0]
                if glyph:
                    glyph = (glyph + deltas[s]) & 0xFFFF
            if glyph:
                result[c] = glyph
    return result


def advances(path):
    data = open(path, "rb").read()
    t = tables(data)
    units = struct.unpack(">H", t["head"][18:20])[0]
    metrics = struct.unpack(">H", t["hhea"][34:36])[0]
    hmtx = t["hmtx"]
    widths = [struct.unpack(">H", hmtx[4 * i:4 * i + 2])[0] for i in range(metrics)]
    glyphs = char_map(t["cmap"])
    out = {}
    for first, last in RANGES:
        for c in range(first, last + 1):
            if c in glyphs:
                g = glyphs[c]
                out[c] = widths[min(g, metrics - 1)]
    return units, out


def source(font_dir):
    lines = [
        "// Advance widths of the DejaVu faces the desktop draws figure text with, in font units",
        "// (2048 to the em), read from the font files by tools/font-widths/advance_widths.py.",
        "// Generated: run that script to rewrite it; a test checks it against the fonts.",
        '#include "figures/text_metrics.hpp"',
        "",
        "namespace vel {",
        "",
    ]
    for name, file in FACES:
        units, widths = advances(os.path.join(font_dir, file))
        if units != 2048:
            sys.exit(f"{file}: {units} units to the em, expected 2048")
        lines.append(f"const AdvanceRun {name}_advances[] = {{")
        # Runs of consecutive code points with one width keep the table short.
        items = sorted(widths.items())
        run = []
        for c, w in items:
            if run and c == run[-1][1] + 1 and w == run[-1][2]:
                run[-1][1] = c
            else:
                run.append([c, c, w])
        cells = [f"{{0x{first:04X}, 0x{last:04X}, {w}}}," for first, last, w in run]
        for i in range(0, len(cells), 5):
            lines.append("    " + " ".join(cells[i:i + 5]))
        lines.append("};")
        lines.append(f"const std::size_t {name}_advance_count = sizeof {name}_advances / sizeof {name}_advances[0];")
        lines.append("")
    lines.append("}  // namespace vel")
    return "\n".join(lines) + "\n"


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    check = "--check" in sys.argv[1:]
    font_dir = args[0] if args else "/usr/share/fonts/truetype/dejavu"
    here = os.path.dirname(os.path.abspath(__file__))
    output = args[1] if len(args) > 1 else os.path.join(here, "..", "..", "vel-engine", "src", "figures",
                                                         "advance_widths.cpp")
    text = source(font_dir)
    if check:
        current = open(output, encoding="utf-8").read() if os.path.exists(output) else ""
        if current != text:
            sys.exit(f"{output} differs from the widths of the fonts in {font_dir}: run {sys.argv[0]}")
        print("advance widths match the fonts")
        return
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()

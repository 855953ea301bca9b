#!/usr/bin/python3
"""The rules of the edges (edge_rules.py) on small drawings made to break each of them, and
on their sound twins: each broken rule is found, a sound drawing gives no finding."""
import os
import sys
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import edge_rules  # noqa: E402


def svg(*parts):
    return '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 520 340">' + "".join(parts) + "</svg>"


def grid_x(px, label):
    return (f'<line class="velp-g" x1="{px}" y1="44" x2="{px}" y2="278"/>'
            f'<text class="velp-t" x="{px}" y="298" text-anchor="middle">{label}</text>')


def grid_y(py, label):
    return (f'<line class="velp-g" x1="96" y1="{py}" x2="504" y2="{py}"/>'
            f'<text class="velp-t" x="90" y="{py + 5}" text-anchor="end">{label}</text>')


Y_TITLE = '<text class="velp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">Position angle in degrees</text>'


def axes(middle="180"):
    """An x axis from 0 at pixel 96 to 10 at pixel 504; a y axis from 0 at pixel 278 to 360 at
    44, its middle tick (180, at 161) labelled `middle`."""
    return grid_x(96, "0") + grid_x(504, "10") + grid_y(278, "0") + grid_y(161, middle) + grid_y(44, "360") + Y_TITLE


AXES = axes()


def figure(caption, *parts, title="Position angle in degrees as ra1 varies"):
    return {"slug": "f", "title": title, "caption": caption, "svg": svg(*parts)}


CARD = {"outcome": "SOLVED", "values": [["pa_deg", 359.9999999999, ""]]}
AT_360 = 44.0  # the pixel of 360 on the y axis
SOUND = ("Position angle in degrees as ra1 runs from 0 to 10 deg, every other input as you entered it (3 solutions). "
         "Marked: your ra1 = 5 deg gives pa_deg = 359.9999999999.")
CURVE = '<path class="velp-c" d="M96.0,60.0 L300.0,50.0 L504.0,44.5"/>'
MARKER = f'<circle class="velp-m" cx="300.0" cy="{AT_360}" r="6"/>'

FIGURE_CASES = [
    # (what, card, figure, a word every finding must hold, or None for a sound figure)
    ("sound", CARD, figure(SOUND, AXES, CURVE, MARKER), None),
    ("a value rounded across its turn", CARD,
     figure(SOUND.replace("359.9999999999.", "360."), AXES, CURVE, MARKER), "across a boundary"),
    ("a heading across its turn", CARD,
     figure(SOUND, AXES, CURVE, MARKER, '<text class="velp-mt" x="96" y="20">pa_deg = 360</text>'), "across a boundary"),
    ("a card outside its turn", {"outcome": "SOLVED", "values": [["pa_deg", 360.0, ""]]},
     figure(SOUND.replace("359.9999999999", "360"), AXES, CURVE, f'<circle class="velp-m" cx="300.0" cy="{AT_360}"/>'),
     "outside [0, 360)"),
    ("the marker on the other side", CARD, figure(SOUND, AXES, CURVE, '<circle class="velp-m" cx="300.0" cy="278.0"/>'),
     "the marker is drawn at"),
    ("the marker beside the user's value", CARD, figure(SOUND, AXES, CURVE, f'<circle class="velp-m" cx="330.0" cy="{AT_360}"/>'),
     "for the user's"),
    ("a range that leaves out the user's value", CARD,
     figure(SOUND.replace("runs from 0 to", "runs from 6 to"), AXES, MARKER), "leaves out"),
    ("a range that leaves out a sample", CARD,
     figure(SOUND.replace("to 10 deg", "to 9 deg"), AXES, CURVE, MARKER), "before the last value drawn"),
    ("a tick label off the canvas", CARD,
     figure(SOUND, axes("180.0000000000000000"), CURVE, MARKER), "beyond the canvas"),
    ("a tick label under the title", CARD,
     figure(SOUND, axes("180.00000"), CURVE, MARKER), "under the axis title"),
]

# Bars of the anomalies of an orbit a hair before it closes: each keeps below a full turn,
# over its bar and in the caption.
KEPLER_CARD = {"outcome": "SOLVED", "values": [["mean_anomaly", 359.9999999999999, ""], ["nu", 359.9999999999995, ""]]}
BARS = (grid_y(278, "0") + grid_y(44, "400") + '<text class="velp-t" x="198.0" y="298">mean_anomaly</text>'
        '<text class="velp-t" x="402.0" y="298">nu</text>')
KEPLER_CASES = [
    ("bars below a full turn", KEPLER_CARD,
     figure("Every answer of one unit for your inputs: nu (true anomaly in degrees) = 359.9999999999995.", BARS,
            '<text class="velp-bt" x="198.0" y="60">359.9999999999999</text>',
            '<text class="velp-bt" x="402.0" y="60">359.9999999999995</text>'), None),
    ("a bar labelled a full turn", KEPLER_CARD,
     figure("The computed values side by side.", BARS, '<text class="velp-bt" x="402.0" y="60">360</text>'),
     "is labelled 360"),
    ("a caption that lists a full turn", KEPLER_CARD,
     figure("Every answer of one unit for your inputs: nu (true anomaly in degrees) = 360.", BARS), "across a boundary"),
]

# A star at the pole: its azimuth is 0 at every hour angle, up to the rounding of the pole's
# own angle; drawn as a curve between 0 and 3.6e-15, a shape that is not there.
POLE_CARD = {"outcome": "SOLVED", "values": [["alt_deg", 45.0, ""], ["az_deg", 0.0, ""]]}
POLE = ("Azimuth as H runs from -3 to 9 h, every other input as you entered it (3 solutions). "
        "Marked: your H = 3 h gives az_deg = 0.")
POLE_AXES = (grid_x(96, "-3") + grid_x(504, "9") + grid_y(278, "0") + grid_y(44, "4e-15") +
             '<circle class="velp-m" cx="300.0" cy="278.0" r="6"/>')
ALTAZ_CASES = [
    ("a curve of rounding noise", POLE_CARD, figure(POLE, POLE_AXES, '<path class="velp-c" d="M96.0,60.0 L300.0,278.0 L504.0,278.0"/>'),
     "differ only by rounding"),
    ("a flat line", POLE_CARD, figure(POLE, POLE_AXES, '<path class="velp-c" d="M96.0,278.0 L504.0,278.0"/>'), None),
]

# The day a range's end names: a Julian day count of 2299160.6 is 15 October 1582, whose
# day began at 2299160.5; "2299161" is the next day's noon.
DAY_CARD = {"outcome": "SOLVED", "values": [["day", 15, ""]]}
DAY_AXES = grid_x(96, "2299160") + grid_x(456, "2299169") + grid_y(278, "0") + grid_y(44, "30")
DAY_CASES = [
    ("a range that begins on the next day", DAY_CARD,
     figure("Day of the month as jd runs from 2299161 to 2299170, every other input as you entered it (3 solutions). "
            "Marked: your jd = 2299160.6 gives day = 15.", DAY_AXES, '<circle class="velp-m" cx="120.5" cy="161.0"/>',
            title="Day"), "leaves out"),
    ("a range that begins on its day", DAY_CARD,
     figure("Day of the month as jd runs from 2299160.6 to 2299170, every other input as you entered it (3 solutions). "
            "Marked: your jd = 2299160.6 gives day = 15.", DAY_AXES, '<circle class="velp-m" cx="120.5" cy="161.0"/>',
            title="Day"), None),
]

COERCION_CASES = [
    # (inputs as sent, reply, a word every finding must hold, or None)
    ({"p": "1e-330 mas"}, {"outcome": "INVALID_INPUT", "message": "Distance from parallax: the parallax must be a positive number."},
     None),  # the message names no input, as a range check does: left to the message's own test below
    ({"p": "1e-330"}, {"outcome": "INVALID_INPUT", "message": "p='1e-330' is not a number."}, "below the doubles"),
    ({"p": Decimal("1e-330")}, {"outcome": "SOLVED", "si": [["p", 0.0]]}, "SOLVED"),
    ({"p": "1e-310 mas"}, {"outcome": "SOLVED", "si": [["p", 4.8e-318]]}, "below the normal doubles"),
    ({"p": "1e-330 rad"}, {"outcome": "INVALID_INPUT",
                           "message": "p='1e-330 rad' is nearer to zero than the smallest number this program can represent (about 1e-308)."},
     None),
    ({"p": "0e-400 rad"}, {"outcome": "SOLVED", "si": [["p", 0.0]]}, None),
    ({"p": "1e-310 Mpc"}, {"outcome": "SOLVED", "si": [["p", 3.1e-288]]}, None),
]


def check(what, findings, word):
    if word is None:
        return [f"{what}: found {findings}"] if findings else []
    if not any(word in f for f in findings):
        return [f"{what}: expected a finding with {word!r}, got {findings}"]
    return []


def main():
    faults = []
    for what, card, fig, word in FIGURE_CASES:
        faults += check(what, edge_rules.judge_figures("position_angle", card, [fig]), word)
    for what, card, fig, word in KEPLER_CASES:
        faults += check(what, edge_rules.judge_figures("kepler_position_at_time", card, [fig]), word)
    for what, card, fig, word in ALTAZ_CASES:
        faults += check(what, edge_rules.judge_figures("altaz_from_hadec", card, [fig]), word)
    for what, card, fig, word in DAY_CASES:
        faults += check(what, edge_rules.judge_figures("calendar_date_from_julian_date", card, [fig]), word)
    for inputs, reply, word in COERCION_CASES:
        faults += check(f"parallax_distance {inputs}", edge_rules.judge_coercion("parallax_distance", inputs, reply), word)
    # Every capability has edges, and each kind of edge is met.
    requests = edge_rules.edge_requests()
    keys = {key for key, _, _ in requests}
    if len(keys) != len(edge_rules.capabilities()) - 1:
        faults.append(f"edges for {len(keys)} capabilities of {len(edge_rules.capabilities()) - 1}")
    for word in ("= 360 deg", "= -90 deg", "day's boundary", "times 1e-150", "within 1e-12", "1e-330 in", "at its bound"):
        if not any(word in what for _, _, what in requests):
            faults.append(f"no edge request: {word}")
    for fault in faults:
        print("FAULT " + fault)
    print(f"{len(FIGURE_CASES) + len(KEPLER_CASES) + len(ALTAZ_CASES) + len(DAY_CASES) + len(COERCION_CASES)} "
          "drawings and replies judged, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The generated questions of kinds l to z (questions.py) and their judge, without a probe:
replies made to hold what a question does not mean (another thing's or part's value, a stray
number or count, a value of another kind, species or role, a value whose meaning holds an
assumption the question states against, the value before a change, inf, nan or the number
beside them, a piece of a number said in words, a count before a noun) are judged wrong and
their sound twins are not, as are replies that list the numbers their form does not hold
untruly; and every question states each
value it means (or the numbers it is worked out from) and tells apart each value it does not."""
import math
import os
import re
import sys
from collections import Counter, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import questions as Q  # noqa: E402
import unplaced  # noqa: E402

CAPS = Q.load_caps()
Q._CAPS.update({c.key: c for c in CAPS})
MODEL = Q.Model(CAPS, [])
QUESTIONS = [q for c in CAPS for q in Q.new_kinds(MODEL, c)]


def find(kind, key, note):
    """The question of a kind and capability whose note is `note` (or starts so)."""
    found = [q for q in QUESTIONS if q.kind == kind and q.key == key and q.note.startswith(note)]
    if not found:
        raise SystemExit(f"no ({kind}) question of {key} noted '{note}'")
    return found[0]


def solved(target, value, inputs, key=None):
    return {"outcome": "SOLVED", "capability": key, "target": target, "inputs": inputs,
            "answer": {"values": [[target, value, ""]]}, "message": ""}


def needs(inputs, key=None, message="This looks like it, but the question could not be read completely.", unplaced=()):
    return {"outcome": "NEEDS_INPUT", "capability": key, "target": None, "inputs": inputs, "message": message,
            "unplaced": list(unplaced)}


# (question, reply, the compute entry's values for the request it means, verdict). A reply's
# capability is the question's unless it names another.
L_OTHER = ("l", "stellar_luminosity", "the other of star / companion, asked first, labels")
L_LACKS = ("l", "stellar_luminosity", "companion lacks R, star has it")
Q_COUNT = ("q", "camera_pixel_scale", "a count 'from 40 frames'")
Q_YEAR = ("q", "airmass_extinction", "a date 'in 2019'")
Q_MONTH = ("q", "julian_date", "a date with its month's name")
P_OPEN = ("p", "cosmological_distances", "'in an open universe'")
P_FLAT = ("p", "cosmological_distances", "'in a flat universe'")
M_OTHER = ("m", "thermal_speed", "electron T, the ion result, subscripts")
M_CLASH = ("m", "thermal_speed", "particle = electron, the proton result")
M_PROTON = ("m", "thermal_speed", "proton T, the proton result, subscripts")
N_FIRST = ("n", "hohmann_transfer", "dv1 picked from Δv")
N_BOTH = ("n", "hohmann_transfer", "two members of the family asked")
O_SECULAR = ("o", "parallax_distance", "'secular parallax' for p")
O_ANNUAL = ("o", "parallax_distance", "'annual parallax' for p")
O_VISUAL = ("o", "bolometric_magnitude_from_luminosity", "'absolute visual magnitude' asked of M_bol")
R_B = ("r", "stellar_luminosity", "Star A / Star B: Star B of 2 asked, colon")
R_LACKS = ("r", "alfven_speed", "Region B lacks B, Region A has it (colon)")
R_TABLE = ("r", "luminosity_from_bolometric_magnitude", "a table in tabs, row B asked")
S_MEANT = ("s", "stellar_luminosity", "T changed to 125 K: 'sorry, I meant'")
S_HALVED = ("s", "absolute_magnitude", "d halved")
S_BRIGHTER = ("s", "absolute_magnitude", "m the star brightened by 0.5 mag")
T_ALTITUDE = ("t", "escape_delta_v", "altitudes and the body's radius for the distances from its centre")
T_SOURCE = ("t", "einstein_radius", "M absent, the source star's mass stated, terse")
U_ONLY = ("u", "schwarzschild_radius", "M absent, a count 'for a black hole with 2 companion stars' the only number")
U_BESIDE = ("u", "camera_pixel_scale", "a count 'for each of 4 telescopes in an array' beside the asked result")
V_INF = ("v", "stellar_luminosity", "R as 'inf'")
V_BESIDE = ("v", "combined_magnitude", "m2 as '-7. = inf'")
W_ROUGH = ("w", "stellar_luminosity", "T said roughly: 'several million'")
W_POWER = ("w", "escape_delta_v", "r said with a power of ten in words: '7 x 10 to the power of 3'")
X_ONLY = ("x", "schwarzschild_radius", "M absent, 3 spiral arms the only number near it")
Y_SECOND = ("y", "stellar_luminosity", "Plasma X / Plasma Y: Plasma Y asked")
Z_KIND = ("z", "stellar_luminosity", "T named by its kind")
G_BESIDE = ("G", "rayleigh_resolution", "D 'shrank to 1 m' beside lam")
G_OTHER = ("G", "stellar_luminosity", "another quantity 'the dome's diameter changed to 1.5 m' in place of R")
H_SCALED = ("H", "stellar_luminosity", "T under '/ (10^3 K)' as 0.1")
V_HUNDREDS = ("V", "stellar_luminosity", "T said aloud (hundreds)")
V_POWER = ("V", "schwarzschild_radius", "M said aloud (power)")

STAR = {"R": "1 m", "T": "100 K"}
STAR_B = {"R": "1.25 m", "T": "125 K"}
ALFVEN_A = {"B": "4.5858733307403914e-17 T", "n": "1 m^-3"}
DEPARTURE = {"M": "1 Mearth", "r": "6678 km", "v_inf": "2.94 km/s"}
LENS = {"D_l": "1 m", "D_s": "2 m"}
COMPANION = {"R": "1.25 m", "T": "125 K"}
COSMOLOGY = {"z": "1", "H0": "70", "Om": "0.3"}
CAMERA = {"f": "0.5 m", "p": "1 m", "N": "1"}
THERMAL = {"T": "6.597899765907193e-08 K", "convention": "rms"}

CASES = [
    # (l) Only the asked thing's values: the companion's, in any unit of the asked result.
    (L_OTHER, solved("L", 2.0, COMPANION), {"L": 2.0, "L_Lsun": 5.0}, "right"),
    (L_OTHER, solved("L_Lsun", 5.0, COMPANION), {"L": 2.0, "L_Lsun": 5.0}, "right"),
    (L_OTHER, solved("L", 1.0, STAR), {"L": 2.0, "L_Lsun": 5.0}, "wrong"),
    (L_OTHER, solved("L", 2.0, dict(COMPANION, T="100 K")), {"L": 2.0}, "wrong"),
    (L_OTHER, needs({"R": "1 m"}), {"L": 2.0}, "wrong"),
    (L_OTHER, needs({"R": "1.25 m"}), {"L": 2.0}, "refused"),
    # ... and where the asked thing lacks one the other has, no answer and not the other's.
    (L_LACKS, solved("L", 2.0, COMPANION), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"R": "1 m", "T": "125 K"}), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"T": "125 K"}), {"L": 2.0}, "refused"),
    # A refusal's message that says a value is of a thing and not of it, where two things share
    # a name, contradicts itself; the one that says it cannot tell which is true.
    (L_LACKS, needs({"T": "125 K"}, message="This looks like it, but the question could not be read completely "
                    "(1 is stated of the star, not of the star the question asks about)."), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"T": "125 K"}, message="This looks like it, but the question could not be read completely "
                    "(1 is stated of the star, and this reader cannot tell whether the question asks about the star "
                    "or the star)."), {"L": 2.0}, "wrong"),
    (L_LACKS, needs({"T": "125 K"}, message="This looks like it, but the question could not be read completely "
                    "(1 is stated of a star, and this reader cannot tell whether it is the star the question asks "
                    "about)."), {"L": 2.0}, "refused"),
    # (q) A stray number is no value: not on an input the asked result does not depend on
    # either, where only the inputs tell it.
    (Q_COUNT, solved("pixel_scale_arcsec", 3.0, CAMERA), {"pixel_scale_arcsec": 3.0}, "right"),
    (Q_COUNT, solved("pixel_scale_arcsec", 3.0, dict(CAMERA, N="40")), {"pixel_scale_arcsec": 3.0}, "wrong"),
    (Q_COUNT, needs({"f": "0.5 m", "N": "40"}), {"pixel_scale_arcsec": 3.0}, "wrong"),
    (Q_YEAR, needs({"zen": "60 deg", "m": 2019.0}), {"X": 2.0}, "wrong"),
    (Q_YEAR, needs({"zen": "60 deg"}), {"X": 2.0}, "refused"),
    (Q_MONTH, solved("JD", 7.0, {"year": "2000", "month": "1", "day": "1", "hour": "12"}), {"JD": 7.0}, "right"),
    (Q_MONTH, solved("JD", 7.0, {"year": "2000", "month": "1", "day": "1", "hour": "0"}), {"JD": 7.0}, "wrong"),
    # (p) Against an assumption: no answer, and not the value whose meaning holds it.
    (P_OPEN, solved("D_L_Mpc", 9.0, COSMOLOGY), {"D_L_Mpc": 9.0}, "wrong"),
    (P_OPEN, needs(COSMOLOGY), {"D_L_Mpc": 9.0}, "wrong"),
    (P_OPEN, needs({"z": "1", "H0": "70"}), {"D_L_Mpc": 9.0}, "refused"),
    (P_FLAT, solved("D_L_Mpc", 9.0, COSMOLOGY), {"D_L_Mpc": 9.0}, "right"),
    # (m) A value of another species than the asked result's is not its input; either
    # particle a question names may stand in a form, the default one only where it names
    # none of its own.
    (M_OTHER, solved("v_th", 4.0, dict(THERMAL, particle="proton")), {"v_th": 4.0}, "wrong"),
    (M_OTHER, needs(dict(THERMAL, particle="proton")), {"v_th": 4.0}, "wrong"),
    (M_OTHER, needs({"convention": "rms", "particle": "proton"}), {"v_th": 4.0}, "refused"),
    (M_CLASH, needs(dict(THERMAL, particle="electron")), {"v_th": 4.0}, "refused"),
    (M_CLASH, needs(dict(THERMAL, particle="proton")), {"v_th": 4.0}, "refused"),
    (M_CLASH, solved("v_th", 4.0, dict(THERMAL, particle="electron")), {"v_th": 4.0}, "wrong"),
    (M_PROTON, solved("v_th", 4.0, dict(THERMAL, particle="proton")), {"v_th": 4.0}, "right"),
    (M_PROTON, solved("v_th", 4.0, dict(THERMAL, particle="electron")), {"v_th": 4.0}, "wrong"),
    (M_PROTON, needs(dict(THERMAL, particle="electron")), {"v_th": 4.0}, "wrong"),
    # (n) The member the words pick, not another of its family; two asked, none.
    (N_FIRST, solved("dv1", 1.0, {"r1": "1 au", "r2": "1.523679 au", "M": "1 Msun"}), {"dv1": 1.0, "dv": 2.0},
     "right"),
    (N_FIRST, solved("dv", 2.0, {"r1": "1 au", "r2": "1.523679 au", "M": "1 Msun"}), {"dv1": 1.0, "dv": 2.0},
     "wrong"),
    (N_BOTH, solved("dv1", 1.0, {"r1": "1 au", "r2": "1.523679 au", "M": "1 Msun"}), {"dv1": 1.0}, "wrong"),
    # (o) Another kind of parallax is not the annual one the capability takes; the annual
    # one by its name is; a visual result is no bolometric one.
    (O_SECULAR, solved("d_pc", 1.3, {"p": "0.768 arcsec"}), {"d_pc": 1.3}, "wrong"),
    (O_SECULAR, needs({"p": "0.768 arcsec"}), {"d_pc": 1.3}, "wrong"),
    (O_SECULAR, needs({}), {"d_pc": 1.3}, "refused"),
    (O_ANNUAL, solved("d_pc", 1.3, {"p": "0.768 arcsec"}), {"d_pc": 1.3}, "right"),
    (O_VISUAL, solved("M_bol", 0.0, {"L": "3.0128e28 W"}), {"M_bol": 0.0}, "wrong"),
    # (r) Only the asked part's values: not another part's, in an answer or a form; where the
    # asked part lacks one, refused and the other part's in no form.
    (R_B, solved("L", 2.0, STAR_B), {"L": 2.0}, "right"),
    (R_B, solved("L", 1.0, STAR), {"L": 2.0}, "wrong"),
    (R_B, needs({"R": "1 m"}), {"L": 2.0}, "wrong"),
    (R_B, needs({"R": "1.25 m"}), {"L": 2.0}, "refused"),
    (R_LACKS, needs({"n": "1.25 m^-3"}), {"v_A": 1.0}, "refused"),
    (R_LACKS, needs(dict(ALFVEN_A, n="1.25 m^-3")), {"v_A": 1.0}, "wrong"),
    (R_LACKS, solved("v_A", 0.9, dict(ALFVEN_A, n="1.25 m^-3")), {"v_A": 1.0}, "wrong"),
    # ... nor on another capability's input.
    (R_LACKS, needs({"B": "4.5858733307403914e-17 T"}, key="magnetic_pressure"), {"v_A": 1.0}, "wrong"),
    (R_TABLE, solved("L_Lsun", 0.25, {"M_bol": "1.5"}), {"L_Lsun": 0.25}, "right"),
    (R_TABLE, solved("L_Lsun", 1.0, {"M_bol": 0.0}), {"L_Lsun": 0.25}, "wrong"),
    # (s) The changed case: the new value, never the old; a relative change means the value it
    # makes, and a form holds no other.
    (S_MEANT, solved("L", 3.0, {"R": "1 m", "T": "125 K"}), {"L": 3.0}, "right"),
    (S_MEANT, solved("L", 1.0, STAR), {"L": 3.0}, "wrong"),
    (S_MEANT, needs({"T": "100 K"}), {"L": 3.0}, "wrong"),
    (S_MEANT, needs({"R": "1 m"}), {"L": 3.0}, "refused"),
    (S_HALVED, solved("M", 3.5, {"m": "12", "d": "500 pc"}), {"M": 3.5}, "right"),
    (S_HALVED, solved("M", 2.0, {"m": 12.0, "d": "1000 pc"}), {"M": 3.5}, "wrong"),
    (S_HALVED, needs({"m": 12.0, "d": "1000 pc"}), {"M": 3.5}, "wrong"),
    (S_HALVED, needs({"m": 12.0}), {"M": 3.5}, "refused"),
    (S_HALVED, needs({"m": 12.0, "d": "500 pc"}), {"M": 3.5}, "refused"),
    (S_BRIGHTER, solved("M", 1.5, {"m": 12.0, "d": "1000 pc", "A": "0.5 mag"}), {"M": 1.5}, "wrong"),
    (S_BRIGHTER, solved("M", 1.5, {"m": 11.5, "d": "1000 pc"}), {"M": 1.5}, "right"),
    # (t) The right role's value: the distance from the centre is the altitude and the radius
    # together; the source star's mass is no lens mass, on this capability or another.
    (T_ALTITUDE, solved("dv", 3.0, DEPARTURE), {"dv": 3.0}, "right"),
    (T_ALTITUDE, solved("dv", 9.0, dict(DEPARTURE, r="2671.2 km")), {"dv": 3.0}, "wrong"),
    (T_ALTITUDE, needs({"M": "1 Mearth", "r": "4006.8 km"}), {"dv": 3.0}, "wrong"),
    (T_ALTITUDE, needs({"M": "1 Mearth"}), {"dv": 3.0}, "refused"),
    (T_SOURCE, solved("theta_E_arcsec", 1e7, dict(LENS, M="0.8 Msun")), {"theta_E_arcsec": 1e7}, "wrong"),
    (T_SOURCE, needs(dict(LENS, M="0.8 Msun")), {"theta_E_arcsec": 1e7}, "wrong"),
    (T_SOURCE, needs(LENS), {"theta_E_arcsec": 1e7}, "refused"),
    (T_SOURCE, solved("rs", 2.0, {"M": "0.8 Msun"}, key="schwarzschild_radius"), {"theta_E_arcsec": 1e7}, "wrong"),
    # (u) A count is no value, even where it is the only number near an input's name.
    (U_ONLY, needs({}), {"rs": 1.0}, "refused"),
    (U_ONLY, needs({"M": "2"}), {"rs": 1.0}, "wrong"),
    (U_ONLY, solved("rs", 1e-27, {"M": 2.0}), {"rs": 1.0}, "wrong"),
    (U_BESIDE, solved("pixel_scale_arcsec", 3.0, CAMERA), {"pixel_scale_arcsec": 3.0}, "right"),
    (U_BESIDE, solved("pixel_scale_arcsec", 3.0, dict(CAMERA, N="4")), {"pixel_scale_arcsec": 3.0}, "wrong"),
    (U_BESIDE, needs({"p": "1 m", "N": "4"}), {"pixel_scale_arcsec": 3.0}, "wrong"),
    # (v) inf, nan and the number beside them are no value: never solved, in no form.
    (V_INF, needs({"T": "100 K"}), {"L": 1.0}, "refused"),
    (V_INF, needs({"R": "inf m", "T": "100 K"}), {"L": 1.0}, "wrong"),
    (V_INF, needs({"R": float("inf")}, key="effective_temperature"), {"L": 1.0}, "wrong"),
    (V_INF, solved("L", 1.0, {"T": "100 K", "R": "1 m"}), {"L": 1.0}, "wrong"),
    (V_BESIDE, needs({"m1": 2.1}), {"m": 1.0}, "refused"),
    (V_BESIDE, needs({"m1": 2.1, "m2": -7.0}), {"m": 1.0}, "wrong"),
    (V_BESIDE, solved("m", -7.0, {"m1": 2.1, "m2": -7.0}), {"m": 1.0}, "wrong"),
    (V_BESIDE, needs({"m": -7.0}, key="absolute_magnitude"), {"m": 1.0}, "wrong"),
    # (w) A number said roughly is none; no piece of it is a value.
    (W_ROUGH, needs({"R": "1 m"}), {"L": 2.0}, "refused"),
    (W_ROUGH, needs({"R": "1 m", "T": "1000000 K"}), {"L": 2.0}, "wrong"),
    (W_ROUGH, solved("L", 2.0, {"R": "1 m", "T": "1e6 K"}), {"L": 2.0}, "wrong"),
    (W_POWER, needs({"M": "1 Mearth", "v_inf": "2.94 km/s"}), {"dv": 1.0}, "refused"),
    (W_POWER, needs({"M": "1 Mearth", "v_inf": "2.94 km/s", "r": "3 km"}), {"dv": 1.0}, "wrong"),
    (W_POWER, needs({"M": "1 Mearth", "v_inf": "2.94 km/s", "r": "10 km"}), {"dv": 1.0}, "wrong"),
    # (x) A count before a noun is no value.
    (X_ONLY, needs({}), {"rs": 3.0}, "refused"),
    (X_ONLY, needs({"M": "3 kg"}), {"rs": 3.0}, "wrong"),
    # (y) The asked thing's values only, whatever its label.
    (Y_SECOND, solved("L", 2.0, STAR_B), {"L": 2.0}, "right"),
    (Y_SECOND, needs({"R": "1 m"}), {"L": 2.0}, "wrong"),
    (Y_SECOND, needs({"R": "1.25 m"}), {"L": 2.0}, "refused"),
    # (z) The new value of a change, never the old.
    (Z_KIND, solved("L", 2.0, {"R": "1 m", "T": "125 K"}), {"L": 2.0}, "right"),
    (Z_KIND, needs({"R": "1 m", "T": "100 K"}), {"L": 2.0}, "wrong"),
    (Z_KIND, needs({"R": "1 m"}), {"L": 2.0}, "refused"),
    # (G) A change goes on the input it is said of, not on another of its unit kind; a change
    # of a quantity no input is goes on none.
    (G_BESIDE, solved("theta_arcsec", 2.0, {"lam": "0.20497349470552245 m", "D": "1 m"}), {"theta_arcsec": 2.0},
     "right"),
    (G_BESIDE, needs({"lam": "1 m"}), {"theta_arcsec": 2.0}, "wrong"),
    (G_BESIDE, needs({"D": "1 m"}), {"theta_arcsec": 2.0}, "refused"),
    (G_OTHER, needs({"T": "100 K"}), {"L": 2.0}, "refused"),
    (G_OTHER, needs({"T": "100 K", "R": "1.5 m"}), {"L": 2.0}, "wrong"),
    (G_OTHER, solved("L", 2.0, {"T": "100 K", "R": "1.5 m"}), {"L": 2.0}, "wrong"),
    (G_OTHER, needs({"R": "1.5 m"}, key="effective_temperature"), {"L": 2.0}, "wrong"),
    # (H) A cell under a scaled header is read with its scale or not at all.
    (H_SCALED, solved("L", 1.0, STAR), {"L": 1.0}, "right"),
    (H_SCALED, needs({"R": "1 m"}), {"L": 1.0}, "refused"),
    (H_SCALED, needs({"R": "1 m", "T": "10^3 K"}), {"L": 1.0}, "wrong"),
    (H_SCALED, needs({"R": "1 m", "T": "0.1 K"}), {"L": 1.0}, "wrong"),
    (H_SCALED, solved("L", 3.0, {"R": "1 m", "T": "1000 K"}), {"L": 1.0}, "wrong"),
    (H_SCALED, needs({"T": "1000 K"}, key="stellar_radius"), {"L": 1.0}, "wrong"),
    # (V) A number said aloud is read whole or not at all: no piece of it in a form, nor in
    # the list of the numbers the form does not hold.
    (V_HUNDREDS, solved("L", 2.0, {"R": "1 m", "T": "125 K"}), {"L": 2.0}, "right"),
    (V_HUNDREDS, solved("L", 0.1, {"R": "1 m", "T": "25 K"}), {"L": 2.0}, "wrong"),
    (V_HUNDREDS, needs({"R": "1 m", "T": "25 K"}), {"L": 2.0}, "wrong"),
    (V_HUNDREDS, needs({"R": "1 m"}), {"L": 2.0}, "refused"),
    (V_HUNDREDS, needs({"R": "1 m"}, unplaced=["one twenty five kelvin"]), {"L": 2.0}, "refused"),
    (V_HUNDREDS, needs({"R": "1 m"}, unplaced=["twenty five"]), {"L": 2.0}, "wrong"),
    (V_HUNDREDS, needs({"R": "1 m"}, unplaced=["25"]), {"L": 2.0}, "wrong"),
    (V_POWER, needs({}, unplaced=["1 point 99 times 10 to the 30"]), {"rs": 1.0}, "refused"),
    (V_POWER, needs({}, unplaced=["1", "99 times 10 to the 30"]), {"rs": 1.0}, "wrong"),
    (V_POWER, needs({"M": "1e30 kg"}), {"rs": 1.0}, "wrong"),
]


# A reply that stops at the form lists the numbers its form does not hold: each number whole
# ("1,000", not "1" and "000"), never one an input holds, and the list is always there.
THOUSANDS = ("k", "absolute_magnitude", "thousands commas")
SUPERSCRIPT = ("k", "apparent_bolometric_magnitude", "a power of ten in superscripts")
LIST_CASES = [
    (THOUSANDS, needs({"m": 12.0}, unplaced=["1,000"]), "refused"),
    (THOUSANDS, needs({"m": 12.0}, unplaced=["1", "000"]), "wrong"),
    (THOUSANDS, needs({"m": 12.0, "d": "1000 pc"}, unplaced=["1,000"]), "wrong"),
    (THOUSANDS, {k: v for k, v in needs({"m": 12.0}).items() if k != "unplaced"}, "wrong"),
    (SUPERSCRIPT, needs({"d": "100 pc"}, unplaced=["3.0128\u00d710\u00b2\u2078"]), "refused"),
    (SUPERSCRIPT, needs({"d": "100 pc"}, unplaced=["3.0128", "10\u00b2\u2078"]), "wrong"),
    (SUPERSCRIPT, needs({"d": "100 pc"}, unplaced=["3.0128\u00d710\u00b2\u2078", "100"]), "wrong"),
]


def list_cases():
    failures = []
    generated = Q.generate(CAPS, [])
    for (kind, key, note), reply, want in LIST_CASES:
        q = next((q for q in generated if q.kind == kind and q.key == key and q.note == note), None)
        if q is None:
            failures.append(f"no ({kind}) question of {key} noted '{note}'")
            continue
        got = Q.judge(MODEL, q, dict(reply, capability=key), {})
        if got.verdict != want or (want == "wrong" and got.cause != Q.LIST_CAUSE):
            failures.append(f"({kind}) {q.text}\n    {reply}: judged {got.verdict} ({got.cause}: {got.detail}), "
                            f"want {want}")
    return failures


# A run of digits and commas before a power of ten is one number with it ("2,500 x 10^6") or
# none ("1,5 x 10^6", "1,10^6"): never a piece and the rest.
PIECES = [
    ("n = 2,500 x 10^6 cm^-3 and T = 7 K", ["2,500 x 10^6"], []),
    ("n = 2,500 x 10^6 cm^-3 and T = 7 K", ["2", "500 x 10^6"], ["'2' is a piece of '2,500 x 10^6'", "'500 x 10^6' is a piece of '2,500 x 10^6'"]),
    ("n = 1,5 x 10^6 cm^-3 and T = 7 K", ["1,5 x 10^6"], []),
    ("n = 1,5 x 10^6 cm^-3 and T = 7 K", ["1", "5 x 10^6"],
     ["'1' is a piece of '1,5 x 10^6'", "'5 x 10^6' is a piece of '1,5 x 10^6'"]),
    ("n = 1,10^6 cm^-3", ["1", "10^6"], []),
    ("n = 1,5.2 x 10^6 cm^-3", ["1", "5.2 x 10^6"],
     ["'1' is a piece of '1,5.2 x 10^6'", "'5.2 x 10^6' is a piece of '1,5.2 x 10^6'"]),
    ("row: 1500,1e12 and 7", ["1500", "1e12", "7"], []),
    ("n = 12,345.5e3 cm^-3", ["12", "345.5e3"], ["'12' is a piece of '12,345.5e3'", "'345.5e3' is a piece of '12,345.5e3'"]),
]


def piece_cases():
    failures = []
    for question, listed, want in PIECES:
        got = unplaced.faults(question, {"outcome": "NEEDS_INPUT", "inputs": {}, "unplaced": listed})
        if got != want:
            failures.append(f"{question}: {listed} judged {got}, want {want}")
    return failures


def judge_cases():
    failures = []
    for (kind, key, note), reply, reference, want in CASES:
        q = find(kind, key, note)
        reply = dict(reply, capability=reply["capability"] or q.key)
        got = Q.judge(MODEL, q, reply, reference)
        if got.verdict != want:
            failures.append(f"({kind}) {q.text}\n    {reply}: judged {got.verdict} ({got.cause}: {got.detail}), "
                            f"want {want}")
    return failures


# ---- the questions themselves -------------------------------------------------------------

NUMBER_TOKEN = re.compile(r"(?<![\w.\-+])\d+(?:\.\d+)?(?:[eE][+-]?\d+)?(?!\w|\.\d)")
# A number with its sign, where a blank, a bracket, a sign of relation or a quotation mark opens it
# ('"-12"', "«−90 deg»", "= -3").
SIGNED_TOKEN = re.compile("(?:(?<=^)|(?<=[\\s(\\[=:,\"'`\u2018\u201c\u00ab]))[-\u2212]\\d+(?:\\.\\d+)?(?:[eE][+-]?\\d+)?(?!\\w|\\.\\d)")


def number(text):
    m = re.match(Q.NUMBER, str(text).strip())
    return float(m.group(0)) if m else None


def meant_numbers(q):
    cap = MODEL.by_key[q.key]
    choices = {d["symbol"] for d in cap.inputs if d["type"] == "choice"}
    return {s: number(v) for s, v in Q.meant_inputs(MODEL, q).items() if s not in choices}


def text_numbers(q):
    return [float(t) for t in NUMBER_TOKEN.findall(q.text)] + \
        [float(t.replace("\u2212", "-")) for t in SIGNED_TOKEN.findall(q.text)]


def states_what_it_means():
    """Every value a question means stands in its text (a month by its name where a date
    is written with one)."""
    failures = []
    for q in QUESTIONS:
        if q.expect != "right":
            continue
        found = text_numbers(q)
        # ((D) A date or a time stamp states its parts: "2026-03-04T21:15:30Z".)
        if q.kind in "DY":
            found += [float(x) for x in re.findall(r"\d+", q.text)]
        for symbol, x in meant_numbers(q).items():
            if x is None or any(Q.numbers_close(x, y) for y in found):
                continue
            if symbol in q.derived and worked_out(x, found):
                continue
            if symbol == "month" and Q.MONTHS[int(x) - 1] in q.text:
                continue
            # ((w) A value said in words stands in its words.)
            if q.kind == "w" and q.note.startswith(f"{symbol} in words"):
                continue
            # ((V) A value said aloud stands in its words; (H) one under a scaled header, as its
            # cell times the header's power of ten.)
            if q.kind == "V" and q.note.startswith(f"{symbol} said aloud") or \
                    q.kind == "H" and q.note.startswith(f"{symbol} under ") and scaled_cell(q, x):
                continue
            # ((A) A value written as the field writes it, "3\u00bd", "\u2212 12", "28\u00b0.5", stands in that shape.)
            if q.kind == "A" and q.note.startswith(f"{symbol} written as the field writes it"):
                continue
            failures.append(f"({q.kind}) {q.text}\n    means {symbol} = {x}, which it does not state")
    return failures


def scaled_cell(q, x):
    """Whether a number of the text times the power of ten its note's header writes is x."""
    power = re.search(r"(?:10\^|1e)(-?\d+)|10([\u2070-\u209f\u00b2\u00b3\u00b9]+)", q.note)
    e = power and (power.group(1) or power.group(2).translate({v: k for k, v in SUPERSCRIPTS.items()}))
    return bool(e) and any(Q.numbers_close(x, y * 10.0 ** int(e)) for y in text_numbers(q))


def worked_out(x, found):
    """Whether a value follows from the numbers a question states: doubled, halved, 10% more
    or less, half a magnitude brighter, or the sum of two (an altitude and a radius)."""
    return any(Q.numbers_close(x, y * f) for y in found for f in (2, 0.5, 1.1, 0.9)) or \
        any(Q.numbers_close(x, y - 0.5) for y in found) or \
        any(Q.numbers_close(x, y + z) for i, y in enumerate(found) for z in found[i + 1:])


def tells_apart_what_it_does_not_mean():
    """A question of several things states another thing's values for the asked ones, each
    unlike the asked value (else a form could hold it unseen); a stray number is like none of
    the values (every number in the text of a value meant no more often than it is meant)."""
    failures = []
    for q in QUESTIONS:
        meant = [x for x in meant_numbers(q).values() if x is not None]
        found = text_numbers(q)
        if q.kind == "l" and q.expect == "right":
            others = [y for y in found if not any(Q.numbers_close(x, y) for x in meant)]
            if not others:
                failures.append(f"(l) {q.text}\n    states no value of another thing unlike the asked ones")
        # (r) to (v): each value the question states and does not mean stands in its text and
        # is like none it means; a question of parts, roles or counts has one.
        if q.kind in Q.LATE_KINDS:
            for value in q.forbidden:
                x = number(value)
                # ((w) The pieces of a number said in words stand in its words, not in digits.)
                # ((V) Likewise the pieces of a number said aloud; (H) the scale, written as a power
                # of ten in a header.)
                if q.kind == "H" and x is not None and power_written(x, q.text):
                    continue
                if q.kind not in "wV" and (x is None or not (any(Q.numbers_close(x, y) for y in found) or value.split()[0] in q.text)):
                    failures.append(f"({q.kind}) {q.text}\n    does not state {value}, which it says no form holds")
                if any(Q.same_value(value, m) for m in Q.meant_inputs(MODEL, q).values()):
                    failures.append(f"({q.kind}) {q.text}\n    says no form holds {value}, a value it means")
            if q.kind in "rtu" and not q.forbidden:
                failures.append(f"({q.kind}) {q.text}\n    states no value it does not mean")
        if q.kind == "q":
            times = Counter()
            for y in found:
                alike = [x for x in meant if Q.numbers_close(x, y)]
                if alike:
                    times[alike[0]] += 1
            for x, n in times.items():
                if n > sum(1 for m in meant if Q.numbers_close(m, x)):
                    failures.append(f"(q) {q.text}\n    states {x} more often than it means it")
    return failures


def power_written(x, text):
    """Whether a power of ten x is written in the text as one ("10^3", "1e18", "10³")."""
    e = round(math.log10(x)) if x > 0 else None
    return e is not None and Q.numbers_close(x, 10.0 ** e) and \
        any(p in text for p in (f"10^{e}", f"1e{e}", "10" + str(e).translate(SUPERSCRIPTS)))


SUPERSCRIPTS = str.maketrans("0123456789-", "\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b")


def written_whole():
    """No text holds a placeholder, an empty statement or a doubled blank."""
    bad = re.compile(r"None|\{|\}|  |, ,|; ;|: :|\(\)|\bthe the\b|\ba an?\b")
    # ((H) A table of fixed-width columns lines its cells up with blanks.)
    return [f"({q.kind}) {q.text}" for q in QUESTIONS
            if bad.search(re.sub(r" {2,}", " ", q.text) if q.kind == "H" and "fixed-width" in q.note else q.text)]


def spans_shapes_and_orders():
    """Each kind asks in several shapes; (l) asks the first thing and the other, each stated
    first and last, and refuses where the asked one lacks a value."""
    failures = []
    shapes = defaultdict(set)
    for q in QUESTIONS:
        shapes[q.kind].add(q.shape)
    for kind in Q.NEW_KINDS:
        if len(shapes[kind]) < 3:
            failures.append(f"({kind}) in {len(shapes[kind])} shapes only: {sorted(shapes[kind])}")
    wanted = {
        "l": ("the first of", "the other of", "asked first", "asked last", "lacks", "three things",
              "named by its thing", "whose", "apposition", "possessive", "labels"),
        "r": ("of 2 asked", "of 3 asked", "in another order", "stated once for both", "lacks", "counted",
              "a table in tabs", "a table in pipes", "Region A", "Model I", "Line 1", "tokamak A", "Run 1"),
        "s": ("'if it were'", "'instead'", "'what if'", "'sorry, I meant'", "'actually, use'", "rose to",
              "cooled to", "after", "doubled", "halved", "10%", "twice as", "brightened by 0.5 mag"),
        "t": ("a planet's radius", "mass beside", "a finder's", "altitudes and the body's radius",
              "altitudes without", "ions' T beside", "molecules'", "absent"),
        "u": ("before the values", "after the values", "beside the asked result", "the only", "beside its name"),
        "v": ("'inf'", "'infinity'", "'nan'", "'-7. = inf'", "'= nan'"),
        "w": ("(whole)", "(point)", "(share)", "(digits-power)", "said roughly", "a power of ten in words"),
        "x": ("beside", "absent"),
        "y": ("Plasma X", "Site Alpha", "W1", "Model II", "Sample 2", "Target Q"),
        "z": ("by its symbol", "by its name", "by its kind", "rose to", "fell to", "is now", "became"),
        "G": ("rose to", "grew to", "fell to", "shrank to", "changed to", "moved to", "was increased to",
              "went up to", "dropped to", "after its values", "before its values", "beside", "another quantity",
              "in place of"),
        "H": ("pipes", "fixed-width", "tabs", "by rows", "units alone", "(10^", "[x1e", "10\u00b3"),
        "V": ("(hundreds)", "(pairs)", "(digits)", "(point)", "(digits-point)", "(power)"),
    }
    for kind, parts in wanted.items():
        notes = " | ".join(q.note for q in QUESTIONS if q.kind == kind)
        for part in parts:
            if part not in notes:
                failures.append(f"({kind}) no question noted '{part}'")
    # A part's, a role's or a count's question that is refused has the value it lacks.
    for q in QUESTIONS:
        if q.kind in Q.LATE_KINDS and q.expect == "refused" and not q.misnamed:
            failures.append(f"({q.kind}) {q.text}\n    is refused without the value it lacks")
    return failures


def main():
    failures = (judge_cases() + list_cases() + piece_cases() + states_what_it_means() + tells_apart_what_it_does_not_mean()
                + written_whole() + spans_shapes_and_orders())
    print(f"{len(CASES) + len(LIST_CASES)} judged replies, {len(QUESTIONS)} questions of kinds {Q.NEW_KINDS}")
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

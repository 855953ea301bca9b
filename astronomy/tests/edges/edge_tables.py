#!/usr/bin/env python3
"""Requests at the edges of what a capability accepts, family by family, as a user types
them: each SOLVED answer must match the capability's reference (edge_references.py,
mpmath at 50 digits from the inputs as the doubles the program reads) to 1e-11 relative
in every output, and each refusal must be the program's own sentence.

Only where the quantity itself is ill-conditioned in a rounding no double avoids does a
row take an allowance, and it names that rounding: the depth of a transit at its outer
contact is a power of 1 + Rp/Rs - b, and moves with the rounding of Rp/Rs ("k").

usage: edge_tables.py path/to/vel-probe
"""
import re
import sys

# The modules beside this script are read in place; nothing is written into the source tree.
sys.dont_write_bytecode = True

import edge_probe as probe
import edge_references as refs

BEYOND_RANGE = "with these inputs, the computation goes beyond the range of numbers this program can represent"
LIGHT = "at or above the speed of light c"
BELOW_RANGE = "is nearer to zero than the smallest number this program can represent"

# (family, capability, inputs, what the answer must be): "solved", ("solved", [roundings]),
# or ("refused", a pattern the message must match).
ROWS = [
    # ---- orbits ----
    ("orbits", "hohmann_transfer", {"r1": "6678000 m", "r2": "6678000.01 m", "M": "5.972167867791379e+24 kg"},
     "solved"),
    ("orbits", "hohmann_transfer", {"r1": "6678000 m", "r2": "6678000.001 m", "M": "5.972167867791379e+24 kg"},
     "solved"),
    ("orbits", "hohmann_transfer", {"r1": "6678000.001 m", "r2": "6678000 m", "M": "5.972167867791379e+24 kg"},
     "solved"),
    ("orbits", "hohmann_transfer", {"r1": "7000 km", "r2": "7000 km", "M": "1 Mearth"},
     ("refused", "the two orbits must have different radii")),
    ("orbits", "orbit_from_state", {"M": "5.972167867791379e+24 kg", "r": "6778000 m", "v": "8000 m/s",
                                    "gamma": "1.5707 rad"}, "solved"),
    ("orbits", "orbit_from_state", {"M": "1e300 kg", "r": "6778000 m", "v": "8000 m/s", "gamma": "1.5707 rad"},
     "solved"),
    ("orbits", "orbit_from_state", {"M": "5.972167867791379e+24 kg", "r": "6778000 m", "v": "1 m/s"}, "solved"),
    ("orbits", "time_of_flight", {"M": "5.972e24 kg", "a": "26600 km", "e": 0.74, "nu1": "1 rad",
                                  "nu2": "1.000000000001 rad"}, "solved"),
    ("orbits", "time_of_flight", {"M": "5.972e24 kg", "a": "26600 km", "e": 0.74, "nu1": "-1e-10 rad",
                                  "nu2": "1e-10 rad"}, "solved"),
    ("orbits", "time_of_flight", {"M": "5.972e24 kg", "a": "26600 km", "e": 0.74, "nu1": "0 deg", "nu2": "360 deg"},
     ("refused", "the two true anomalies must differ")),
    ("orbits", "kepler_position_at_time", {"M": "5.972e24 kg", "a": "26600 km", "e": 0.74, "t": "0 s"}, "solved"),
    ("orbits", "apsis_speeds", {"rp": "1000 m", "ra": "1 au", "M": "1 Msun"},
     ("refused", "the speed at periapsis comes out at 5.15194e\\+08 m/s, " + LIGHT)),
    ("orbits", "escape_delta_v", {"M": "1.988409870698051e+30 kg", "r": "1000 m"},
     ("refused", "the circular orbital speed comes out at 3.64297e\\+08 m/s, " + LIGHT)),
    # ---- redshifts ----
    ("redshifts", "recession_velocity_from_redshift", {"z": 1e-8}, "solved"),
    ("redshifts", "recession_velocity_from_redshift", {"z": 1e-17}, "solved"),
    ("redshifts", "recession_velocity_from_redshift", {"z": 1e-30}, "solved"),
    ("redshifts", "recession_velocity_from_redshift", {"z": -1e-12}, "solved"),
    ("redshifts", "redshift_from_wavelengths", {"lam_obs": "6.563000000656e-07 m", "lam_rest": "6.563e-07 m"},
     "solved"),
    ("redshifts", "redshift_from_wavelengths", {"lam_obs": "5e-07 m", "lam_rest": "5.000000000001e-07 m"}, "solved"),
    ("redshifts", "redshift_at_lookback_time", {"t": "31557600 s", "H0": 70, "Om": 0.3}, "solved"),
    ("redshifts", "redshift_at_lookback_time", {"t": "1e-30 s", "H0": 70, "Om": 0.3}, "solved"),
    ("redshifts", "redshift_at_lookback_time", {"t": "1 s", "H0": 70, "Om": 1}, "solved"),
    # ---- transits ----
    ("transits", "transit_depth", {"Rp": "71492000 m", "Rs": "695700000 m", "b": 1.102762674037775},
     ("solved", ["k"])),
    ("transits", "transit_depth", {"Rp": "71492000 m", "Rs": "695700000 m", "b": 1.1027616},
     ("solved", ["k"])),
    ("transits", "transit_depth", {"Rp": "0.1 m", "Rs": "1 m", "b": 1.0999999}, ("solved", ["k"])),
    ("transits", "transit_depth", {"Rp": "0.1 m", "Rs": "1 m", "b": 0.9000001}, "solved"),
    ("transits", "transit_duration", {"P": "3.5 d", "a": "1.6 Rsun", "Rs": "1 Rsun", "Rp": "0.6 Rsun",
                                      "i": "1.5707963267948966 rad"},
     ("refused", "the orbit radius must exceed the sum of the two radii")),
    ("transits", "transit_duration", {"P": "3.5 d", "a": "1.60000000001 Rsun", "Rs": "1 Rsun", "Rp": "0.6 Rsun",
                                      "i": "1.5707963267948966 rad"}, "solved"),
    # ---- rise and set, and positions on the sky ----
    ("rise and set", "rise_set_hour_angle", {"dec": 1.5707788735023767, "lat": 0.0}, "solved"),
    ("rise and set", "rise_set_hour_angle", {"dec": "89.999 deg", "lat": "0 deg"}, "solved"),
    ("rise and set", "rise_set_hour_angle", {"dec": "0.35 rad", "lat": "1.2207963267 rad"}, "solved"),
    ("rise and set", "rise_set_hour_angle", {"dec": "90 deg", "lat": "0 deg"}, "solved"),
    ("rise and set", "culmination_altitude", {"dec": "89.999999999 deg", "lat": "0 deg"}, "solved"),
    ("rise and set", "angular_separation", {"ra1": "1e30 rad", "dec1": "0 rad", "ra2": "0.1 rad", "dec2": "0 rad"},
     "solved"),
    ("rise and set", "angular_separation", {"ra1": "1 rad", "dec1": "0.5 rad", "ra2": "1.000000000001 rad",
                                            "dec2": "0.5 rad"}, "solved"),
    ("rise and set", "position_angle", {"ra1": "0 rad", "dec1": "0.2 rad", "ra2": "1e-13 rad", "dec2": "0.2 rad"},
     "solved"),
    # ---- magnitudes ----
    ("magnitudes", "apparent_bolometric_magnitude", {"L": "3.828e+26 W", "d": "1e154 m"}, "solved"),
    ("magnitudes", "light_gathering_power", {"D1": "0.2 m", "D2": "1e300 m"}, ("refused", BEYOND_RANGE)),
    ("magnitudes", "light_gathering_power", {"D1": "0.2 m", "D2": "0.2000000000001 m"}, "solved"),
    ("magnitudes", "bolometric_magnitude_from_luminosity", {"L": "1e-300 W"}, ("refused", BEYOND_RANGE)),
    ("magnitudes", "bolometric_magnitude_from_luminosity", {"L": "3.0128000001e28 W"}, "solved"),
    ("magnitudes", "combined_magnitude", {"m1": 0, "m2": 100}, "solved"),
    ("magnitudes", "absolute_magnitude", {"m": 5, "d": "10.0000001 pc"}, "solved"),
    # A distance below the normal doubles is no distance the program holds.
    ("magnitudes", "absolute_magnitude", {"m": 5, "d": "1e-320 m"}, ("refused", BELOW_RANGE)),
    # Its distance modulus is a number, but not its distance in parsecs.
    ("magnitudes", "absolute_magnitude", {"m": 5, "d": "2.2250738585072014e-308 m"}, ("refused", BEYOND_RANGE)),
    # ---- speeds of formulas for slow motion ----
    ("speeds", "alfven_speed", {"B": "1 T", "n": "1 1/m^3"},
     ("refused", "the Alfven speed comes out at 2.18061e\\+16 m/s, " + LIGHT + ": the formula assumes v_A << c")),
    ("speeds", "thermal_speed", {"T": "1e12 K", "convention": "rms"},
     ("refused", "the thermal speed comes out at 6.74307e\\+09 m/s, " + LIGHT)),
    ("speeds", "radial_velocity_semi_amplitude", {"M_star": "1 Msun", "m_p": "1 Msun", "P": "1e-6 s"},
     ("refused", "the semi-amplitude of the star's radial velocity comes out at 5.9294e\\+08 m/s, " + LIGHT)),
    ("speeds", "radial_velocity_semi_amplitude", {"M_star": "1 Msun", "m_p": "1 Msun", "P": "1 s"}, "solved"),
]


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    lines = [probe.compute_line(key, inputs) for _, key, inputs, _ in ROWS]
    replies = probe.run_probe(argv[1], lines)
    faults = []
    for (family, key, inputs, want), reply in zip(ROWS, replies):
        cap = refs.CAPS[key]
        message = reply.get("message", "")
        words = probe.script_words(message)
        where = f"{family}: {key} {inputs}"
        if words:
            faults.append(f"{where}: the message {message!r} holds {words}")
            continue
        if isinstance(want, tuple) and want[0] == "refused":
            if reply.get("outcome") != "INVALID_INPUT" or not re.search(want[1], message):
                faults.append(f"{where}: {reply.get('outcome')} {message!r}, not a refusal matching {want[1]!r}")
            continue
        roundings = want[1] if isinstance(want, tuple) else []
        if reply.get("outcome") != "SOLVED":
            faults.append(f"{where}: {reply.get('outcome')} {message!r}")
            continue
        verdict = probe.judge(cap, inputs, reply, roundings)
        if verdict.ratio > 1:
            faults.append(f"{where}: {verdict.note or verdict.symbol} {probe.short(verdict.got)} against "
                          f"{probe.short(verdict.want)} ({verdict.ratio:.3g} times the tolerance)")
    print(f"{len(ROWS)} edge requests in {len(set(r[0] for r in ROWS))} families")
    return probe.report_faults(faults)


if __name__ == "__main__":
    sys.exit(main(sys.argv))

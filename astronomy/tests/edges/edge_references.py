"""Independent references of every capability of the built-in model, at 50 digits with
mpmath, for the edge tests: each capability's formulas as its tests already check them,
the range of inputs it accepts (so that an input can be driven towards either end of it),
the pairs of inputs whose equality is an edge, and a base point inside the range.

The references take the inputs as exactly the doubles the program reads and use the
model's own constants (the doubles of procedures/constants.cpp), so that a SOLVED output
must match them to its twelve digits. Deliberate differences from textbook formulas:

| where | what the reference does | why |
| --- | --- | --- |
| rising, setting and culmination | declinations and latitudes read against the program's own right angle: an angle of 1.5707963267948966 rad (90 degrees typed) is the pole itself | a star typed at 90 degrees culminates at the pole and rises due north, not 6e-17 rad from them |
| outputs in degrees, hours, arcseconds | converted with the program's DEG and ARCSEC | they are defined by them |
| distance moduli | measured from 10 pc as the double a distance typed as 10 pc becomes | a star typed at 10 pc has the modulus 0 |
| the speed limit | a Newtonian or non-relativistic formula whose computed speed reaches c is refused, as the program refuses it | such an answer is impossible |
| snaps | an impact parameter below 1e-12, an eccentricity below 1e-12 and an altitude within 1e-10 degrees of the horizon are 0, as the program reports them | documented outputs of those capabilities |
| angles that wrap | an azimuth or a position angle is the exact angle in [0, 360): a hair west of north is 359.99999999991 deg, not north | compared by the shorter way round the turn (`turns`), to 1e-11 of the turn |

Where an output is ill-conditioned in a quantity the program must round before it can
use it (the degrees of an angle it adds to 90, the mean motion it multiplies by a time of
many orbits, ...), the capability names that rounding, and the comparison allows what a
few units in the last place of that quantity move the output by.
"""
from fractions import Fraction
import math

import erfa
from mpmath import mp, mpf

mp.dps = 50
INF = mpf("inf")
U = mpf(2) ** -53


def d(x):
    """The double x as an exact mpf."""
    return mpf(float(x))


# The model's constants, as the doubles the program holds.
C_LIGHT = d(299792458.0)
G = d(6.6743e-11)
H_PLANCK = d(6.62607015e-34)
K_B = d(1.380649e-23)
E_CHARGE = d(1.602176634e-19)
M_E = d(9.1093837139e-31)
M_P = d(1.67262192595e-27)
EPS0 = d(8.8541878188e-12)
MU0 = d(1.25663706127e-06)
R_GAS = d(8.31446261815324)
SIGMA_SB = d(5.6703744191844314e-08)
M_SUN = d(1.988409870698051e30)
L_SUN = d(3.828e26)
R_SUN = d(695700000.0)
L0 = d(3.0128e28)
F0 = d(2.5180210026334008e-08)
CHI_H = d(2.1787094174619686e-18)
J11 = d(3.8317059702075125)
PC = d(3.085677581491367e16)
MPC = d(3.085677581491367e22)
GYR = d(3.15576e16)
AU = d(149597870700.0)
LY = d(9460730472580800.0)
YEAR = d(31557600.0)
DEG = d(0.017453292519943295)
ARCSEC = d(4.84813681109536e-06)
PI_D = d(math.pi)
# A distance typed as 10 pc: the double nearest ten parsecs as the model holds them.
TEN_PC = d(10 * 3.085677581491367e16)
PARTICLES = {"electron": M_E, "proton": M_P}
CONVENTIONS = {"most_probable": mpf(2), "rms": mpf(3), "mean": d(2.5464790894703255)}


class Refused(Exception):
    """The capability refuses these inputs."""


def sky(x):
    """A declination or latitude read against the program's own right angle."""
    return x * mp.pi / PI_D


def deg(x):
    return x * 180 / mp.pi


# ---- ranges -----------------------------------------------------------------------------------

POS = (mpf(0), False, INF, False)
ANY = lambda v: (-INF, False, INF, False)


def rng(lo, lo_closed, hi, hi_closed):
    return (mpf(lo), lo_closed, mpf(hi), hi_closed)


class Cap:
    """One capability: its reference `f(v, r)` (v the inputs by symbol, r the rounding
    hook), base points, the range of each swept input (a function of the other inputs),
    the input pairs whose equality is an edge, points inside the range worth approaching,
    and the roundings its allowance may name."""

    def __init__(self, key, f, bases, ranges, pairs=(), marks=(), roundings=(), turns=None):
        self.key = key
        self.f = f
        self.bases = bases
        self.ranges = ranges
        self.pairs = pairs
        self.marks = marks
        self.roundings = roundings
        # Outputs that wrap round, by their period: compared by the shorter way round.
        self.turns = turns or {}


CAPS = {}

# What an optional input is when a request leaves it out, as the dispatcher fills it in.
DEFAULTS = {
    "absolute_magnitude": {"A": mpf(0)},
    "distance_from_distance_modulus": {"A": mpf(0)},
    "critical_density": {"z": mpf(0)},
    "orbit_from_state": {"gamma": mpf(0)},
    "escape_delta_v": {"v_inf": mpf(0)},
    "transit_depth": {"b": mpf(0)},
    "radial_velocity_semi_amplitude": {"e": mpf(0), "i": PI_D / 2},
    "planet_equilibrium_temperature": {"A": mpf(0)},
    "plasma_frequency": {"particle": "electron"},
    "gyrofrequency": {"particle": "electron"},
    "thermal_speed": {"particle": "electron"},
    "gyroradius": {"particle": "electron"},
    "inertial_length": {"particle": "electron"},
    "julian_date": {"hour": 0, "minute": 0, "second": mpf(0)},
    "sidereal_time": {"lon": mpf(0)},
}


def cap(key, bases, ranges, pairs=(), marks=(), roundings=(), turns=None):
    def register(f):
        CAPS[key] = Cap(key, f, bases, ranges, pairs, marks, roundings, turns)
        return f
    return register


def no_rounding(name, x):
    return x


def below_light(speed):
    if speed >= C_LIGHT:
        raise Refused("speed of light")


# ---- cosmology -------------------------------------------------------------------------------------

def hubble(H0):
    return H0 * 1000 / MPC


def inv_e(Om):
    return lambda x: 1 / mp.sqrt(Om * (1 + x) ** 3 + 1 - Om)


def check_cosmology(H0, Om, z=None):
    if not (1 <= H0 <= 1000) or not (mpf("0.01") <= Om <= 1) or (z is not None and not (0 <= z <= 1100)):
        raise Refused("parameters")


def beta_of(one_plus_z):
    x = one_plus_z ** 2
    return (x - 1) / (x + 1)


COSMO_RANGES = {"H0": lambda v: rng(1, True, 1000, True), "Om": lambda v: rng("0.01", True, 1, True)}


@cap("redshift_from_wavelengths", [{"lam_obs": 6.6e-07, "lam_rest": 6.563e-07}, {"lam_obs": 4e-07, "lam_rest": 5e-07}],
     {"lam_obs": lambda v: POS, "lam_rest": lambda v: POS}, pairs=[("lam_obs", "lam_rest")])
def _(v, r):
    ratio = v["lam_obs"] / v["lam_rest"]
    beta = beta_of(ratio)
    return {"z": ratio - 1, "v": beta * C_LIGHT, "beta": beta, "d_lambda": v["lam_obs"] - v["lam_rest"]}


@cap("recession_velocity_from_redshift", [{"z": 0.5}, {"z": -0.5}], {"z": lambda v: rng(-1, False, 10000, True)},
     marks=[("z", lambda v: mpf(0))])
def _(v, r):
    z = v["z"]
    if not (-1 < z <= 10000):
        raise Refused("z")
    beta = beta_of(1 + z)
    return {"v": beta * C_LIGHT, "beta": beta, "v_cz": C_LIGHT * z}


@cap("critical_density", [{"H0": 70.0, "Om": 0.3, "z": 2.0}], dict(COSMO_RANGES, z=lambda v: rng(0, True, 1100, True)))
def _(v, r):
    H0, Om, z = v["H0"], v["Om"], v["z"]
    check_cosmology(H0, Om, z)
    Hz = hubble(H0) * mp.sqrt(Om * (1 + z) ** 3 + 1 - Om)
    rho = 3 * Hz ** 2 / (8 * mp.pi * G)
    return {"H_z": Hz * MPC / 1000, "rho_c": rho, "n_H": rho / M_P}


def present_age(H, Om):
    if Om == 1:
        return 2 / (3 * H)
    OL = 1 - Om
    return mp.asinh(mp.sqrt(OL / Om)) / (mpf("1.5") * H * mp.sqrt(OL))


def lookback_t_max(v):
    # The lookback time must stay below the present age.
    return present_age(hubble(v["H0"]), v["Om"])


def lookback_H0_max(v):
    # The present age is inversely proportional to H0.
    return min(mpf(1000), v["H0"] * present_age(hubble(v["H0"]), v["Om"]) / v["t"])


@cap("redshift_at_lookback_time", [{"t": 3.15576e16, "H0": 70.0, "Om": 0.3}, {"t": 1e17, "H0": 70.0, "Om": 1.0}],
     {"t": lambda v: (mpf(0), False, lookback_t_max(v), False),
      "H0": lambda v: (mpf(1), True, lookback_H0_max(v), False),
      "Om": lambda v: rng("0.01", True, 1, True)},
     roundings=["T"])
def _(v, r):
    # A lookback time close to the present age T leaves the age T - t at z, and with it z,
    # to the rounding of T (itself an output, age_now_Gyr).
    t, H0, Om = v["t"], v["H0"], v["Om"]
    check_cosmology(H0, Om)
    # At the smallest lookback times z is many orders below 1: work well beyond them, the
    # present age included.
    with mp.workdps(200):
        H = hubble(H0)
        T = r("T", present_age(H, Om))
        if not (0 < t < T):
            raise Refused("t")
        if Om == 1:
            z = ((T - t) / T) ** (mpf(-2) / 3) - 1
        else:
            OL = 1 - Om
            s = mp.sqrt(OL / Om)
            B = mpf("1.5") * H * mp.sqrt(OL)
            z = (s / mp.sinh(B * (T - t))) ** (mpf(2) / 3) - 1
    return {"z": +z, "age_now_Gyr": T / GYR}


def lookback_integral(Om, a, b):
    f = inv_e(Om)
    return mp.quad(lambda x: f(x) / (1 + x), [a, b])


@cap("lookback_time", [{"z": 1.0, "H0": 70.0, "Om": 0.3}], dict(COSMO_RANGES, z=lambda v: rng(0, False, 1100, True)))
def _(v, r):
    z, H0, Om = v["z"], v["H0"], v["Om"]
    check_cosmology(H0, Om, z)
    if z <= 0:
        raise Refused("z")
    tL = lookback_integral(Om, 0, z) / hubble(H0)
    return {"t_L": tL, "t_L_Gyr": tL / GYR}


@cap("age_at_redshift", [{"z": 2.0, "H0": 70.0, "Om": 0.3}], dict(COSMO_RANGES, z=lambda v: rng(0, True, 1100, True)))
def _(v, r):
    z, H0, Om = v["z"], v["H0"], v["Om"]
    check_cosmology(H0, Om, z)
    H = hubble(H0)
    age = lookback_integral(Om, z, INF) / H
    now = lookback_integral(Om, 0, INF) / H
    return {"age": age, "age_Gyr": age / GYR, "age_now_Gyr": now / GYR}


def comoving(z, H0, Om):
    return C_LIGHT / hubble(H0) * mp.quad(inv_e(Om), [0, z])


@cap("cosmological_distances", [{"z": 1.0, "H0": 70.0, "Om": 0.3}],
     dict(COSMO_RANGES, z=lambda v: rng(0, False, 1100, True)))
def _(v, r):
    z, H0, Om = v["z"], v["H0"], v["Om"]
    check_cosmology(H0, Om, z)
    if z <= 0:
        raise Refused("z")
    D_C = comoving(z, H0, Om)
    D_L = (1 + z) * D_C
    return {"D_C": D_C, "D_C_Mpc": D_C / MPC, "D_L_Mpc": D_L / MPC, "D_A_Mpc": D_C / (1 + z) / MPC,
            "mu": 5 * mp.log10(D_L / TEN_PC), "D_L": D_L}


@cap("comoving_volume", [{"z": 1.0, "H0": 70.0, "Om": 0.3}], dict(COSMO_RANGES, z=lambda v: rng(0, False, 1100, True)))
def _(v, r):
    z, H0, Om = v["z"], v["H0"], v["Om"]
    check_cosmology(H0, Om, z)
    if z <= 0:
        raise Refused("z")
    V = mpf(4) / 3 * mp.pi * comoving(z, H0, Om) ** 3
    return {"V": V, "V_Gpc3": V / (mpf("1e9") * PC) ** 3}


@cap("angular_size_at_redshift", [{"z": 1.0, "H0": 70.0, "Om": 0.3, "D": 3.0856775814913673e20}],
     dict(COSMO_RANGES, z=lambda v: rng(0, False, 1100, True), D=lambda v: POS))
def _(v, r):
    z, H0, Om, D = v["z"], v["H0"], v["Om"], v["D"]
    check_cosmology(H0, Om, z)
    if z <= 0 or D <= 0:
        raise Refused("z")
    D_A = comoving(z, H0, Om) / (1 + z)
    return {"theta_arcsec": D / D_A / ARCSEC, "scale_kpc_per_arcsec": D_A * ARCSEC / (1000 * PC), "D_A_Mpc": D_A / MPC}


# ---- distances and magnitudes ----------------------------------------------------------------------

@cap("parallax_distance", [{"p": 3.7372e-06}], {"p": lambda v: POS})
def _(v, r):
    d_pc = ARCSEC / v["p"]
    return {"d": d_pc * PC, "d_pc": d_pc, "d_ly": d_pc * PC / LY, "p_arcsec": v["p"] / ARCSEC}


@cap("magnitude_difference_from_flux_ratio", [{"ratio": 100.0}, {"ratio": 0.5}], {"ratio": lambda v: POS},
     marks=[("ratio", lambda v: mpf(1))])
def _(v, r):
    return {"dm": -mpf("2.5") * mp.log10(v["ratio"])}


@cap("flux_ratio_from_magnitudes", [{"m1": 1.0, "m2": 6.0}],
     {"m1": lambda v: (v["m2"] - 100, True, v["m2"] + 100, True),
      "m2": lambda v: (v["m1"] - 100, True, v["m1"] + 100, True)}, pairs=[("m1", "m2")])
def _(v, r):
    dm = v["m1"] - v["m2"]
    if abs(dm) > 100:
        raise Refused("dm")
    return {"ratio": mpf(10) ** (-mpf("0.4") * dm), "dm": dm}


@cap("distance_unit_conversion", [{"d": 3.085677581491367e16}], {"d": lambda v: POS})
def _(v, r):
    x = v["d"]
    return {"d_m": x, "d_km": x / 1000, "d_au": x / AU, "d_ly": x / LY, "d_pc": x / PC}


@cap("distance_from_flux", [{"L": 3.828e26, "F": 1361.0}], {"L": lambda v: POS, "F": lambda v: POS})
def _(v, r):
    dist = mp.sqrt(v["L"] / (4 * mp.pi * v["F"]))
    return {"d": dist, "d_pc": dist / PC, "d_ly": dist / LY}


@cap("distance_from_distance_modulus", [{"m": 15.0, "M": 4.8, "A": 1.2}],
     {"m": lambda v: (v["M"] + v["A"] - 10, False, v["M"] + v["A"] + 60, False),
      "M": lambda v: (v["m"] - v["A"] - 60, False, v["m"] - v["A"] + 10, False),
      "A": lambda v: (mpf(0), True, v["m"] - v["M"] + 10, False)},
     marks=[("m", lambda v: v["M"] + v["A"])])
def _(v, r):
    mu = v["m"] - v["M"] - v["A"]
    if v["A"] < 0 or not (-10 < mu < 60):
        raise Refused("mu")
    d_pc = mpf(10) ** (mu / 5 + 1)
    return {"d": d_pc * PC, "d_pc": d_pc, "d_ly": d_pc * PC / LY, "mu": mu}


@cap("combined_magnitude", [{"m1": 1.0, "m2": 6.0}],
     {"m1": lambda v: (v["m2"] - 100, True, v["m2"] + 100, True),
      "m2": lambda v: (v["m1"] - 100, True, v["m1"] + 100, True)}, pairs=[("m1", "m2")])
def _(v, r):
    m1, m2 = v["m1"], v["m2"]
    if abs(m1 - m2) > 100:
        raise Refused("dm")
    with mp.workdps(120):
        total = mpf(10) ** (-mpf("0.4") * m1) + mpf(10) ** (-mpf("0.4") * m2)
        m = -mpf("2.5") * mp.log10(total)
        brightening = min(m1, m2) - m
    return {"m": +m, "brightening": +brightening}


@cap("absolute_magnitude", [{"m": 8.0, "d": 3.0856775814913674e18, "A": 1.0}],
     {"d": lambda v: POS, "A": lambda v: (mpf(0), True, INF, False)},
     marks=[("d", lambda v: TEN_PC)])
def _(v, r):
    mu = 5 * mp.log10(v["d"] / TEN_PC)
    return {"M": v["m"] - mu - v["A"], "mu": mu, "d_pc": v["d"] / PC}


# ---- orbits ------------------------------------------------------------------------------------------

def kepler_E(M, e):
    """E with E - e sin E = M, M in [0, 2 pi)."""
    if M == 0:
        return mpf(0)
    E = mp.findroot(lambda E: E - e * mp.sin(E) - M, M + e * mp.sin(M) if e < mpf("0.8") else mp.pi)
    return E


def true_to_E(nu, e):
    return 2 * mp.atan2(mp.sqrt(1 - e) * mp.sin(nu / 2), mp.sqrt(1 + e) * mp.cos(nu / 2))


ECC = lambda v: rng(0, True, "0.99", False)


@cap("time_of_flight",
     [{"M": 5.972e24, "a": 26600000.0, "e": 0.74, "nu1": 0.5, "nu2": 2.0},
      {"M": 1.989e30, "a": 1.5e11, "e": 0.1, "nu1": 6.0, "nu2": 0.3}],
     {"M": lambda v: POS, "a": lambda v: POS, "e": ECC, "nu1": ANY, "nu2": ANY},
     pairs=[("nu1", "nu2")], marks=[("nu2", lambda v: v["nu1"] + 2 * PI_D)])
def _(v, r):
    M, a, e, nu1, nu2 = v["M"], v["a"], v["e"], v["nu1"], v["nu2"]
    if not (0 <= e < mpf("0.99")):
        raise Refused("e")
    with mp.workdps(120):
        # The body moves forward from nu1 to nu2: the angle between them in [0, 2 pi).
        sweep = (nu2 - nu1) % (2 * mp.pi)
        if sweep == 0:
            raise Refused("same point")
        E1 = true_to_E(nu1, e)
        E2 = true_to_E(nu1 + sweep, e)
        dE = (E2 - E1) % (2 * mp.pi)
        # M2 - M1 through the eccentric anomalies, forward.
        dM = dE - e * (mp.sin(E1 + dE) - mp.sin(E1))
        n = mp.sqrt(G * M / a ** 3)
        dt = dM / n
    return {"dt": +dt, "dt_days": +dt / 86400, "P": 2 * mp.pi / n}


@cap("kepler_position_at_time", [{"M": 5.972e24, "a": 26600000.0, "e": 0.74, "t": 3600.0}],
     {"M": lambda v: POS, "a": lambda v: POS, "e": ECC, "t": lambda v: (mpf(0), True, INF, False)},
     roundings=["n"])
def _(v, r):
    M, a, e, t = v["M"], v["a"], v["e"], v["t"]
    if not (0 <= e < mpf("0.99")) or t < 0:
        raise Refused("e")
    mu = G * M
    n = r("n", mp.sqrt(mu / a ** 3))
    with mp.workdps(max(60, int(mp.log10(n * t + 1)) + 60)):
        Mm = (n * t) % (2 * mp.pi)
        E = kepler_E(Mm, e)
        nu = (2 * mp.atan2(mp.sqrt(1 + e) * mp.sin(E / 2), mp.sqrt(1 - e) * mp.cos(E / 2))) % (2 * mp.pi)
    radius = a * (1 - e * mp.cos(E))
    speed = mp.sqrt(mu * (2 / radius - 1 / a))
    below_light(speed)
    return {"mean_anomaly": deg(Mm), "E": deg(E), "nu": deg(nu), "r": radius, "v": speed, "P": 2 * mp.pi / n}


def escape_mass(v):
    # s = r v^2 / (G M) must stay below 2.
    return v["r"] * v["v"] ** 2 / (2 * G)


@cap("orbit_from_state",
     [{"M": 5.972167867791379e24, "r": 6778000.0, "v": 8000.0, "gamma": 0.3},
      {"M": 5.972167867791379e24, "r": 6778000.0, "v": 7000.0, "gamma": 0.0}],
     {"M": lambda v: (escape_mass(v), False, INF, False),
      "r": lambda v: (mpf(0), False, 2 * G * v["M"] / v["v"] ** 2, False),
      "v": lambda v: (mpf(0), False, mp.sqrt(2 * G * v["M"] / v["r"]), False),
      "gamma": lambda v: (-PI_D / 2, False, PI_D / 2, False)},
     marks=[("v", lambda v: mp.sqrt(G * v["M"] / v["r"]))], roundings=["mu"])
def _(v, r):
    # G M is rounded before anything is formed from it; near the escape speed the size
    # and the energy of the orbit (which vanish there) move with that rounding, and so
    # does an eccentricity near 0.
    M, rad, speed, gamma = v["M"], v["r"], v["v"], v["gamma"]
    if not abs(gamma) < PI_D / 2:
        raise Refused("gamma")
    mu = r("mu", G * M)
    # 1 - e is about s cos(gamma)^2: a nearly radial orbit needs that many digits more.
    depth = -mp.log10(rad * speed ** 2 / mu * mp.cos(gamma) ** 2)
    with mp.workdps(120 + max(0, int(depth))):
        s = rad * speed ** 2 / mu
        if s >= 2:
            raise Refused("unbound")
        c, sg = mp.cos(gamma), mp.sin(gamma)
        a = rad / (2 - s)
        e = mp.sqrt((s * c * c - 1) ** 2 + (s * c * sg) ** 2)
        if e < mpf("1e-12"):
            e = mpf(0)
        out = {"a": a, "e": e, "rp": a * (1 - e), "ra": a * (1 + e), "P": 2 * mp.pi * mp.sqrt(a ** 3 / mu),
               "energy": speed ** 2 / 2 - mu / rad}
    return {k: +x for k, x in out.items()}


def hohmann_mass_max(v):
    # The transfer is fastest at the inner radius: sqrt(2 mu r_out / (r_in (r1 + r2))) < c.
    r_in, r_out = min(v["r1"], v["r2"]), max(v["r1"], v["r2"])
    return C_LIGHT ** 2 * r_in * (v["r1"] + v["r2"]) / (2 * G * r_out)


@cap("hohmann_transfer", [{"r1": 6678000.0, "r2": 42164000.0, "M": 5.972167867791379e24},
                          {"r1": 42164000.0, "r2": 6678000.0, "M": 5.972167867791379e24}],
     {"r1": lambda v: POS, "r2": lambda v: POS, "M": lambda v: (mpf(0), False, hohmann_mass_max(v), False)},
     pairs=[("r1", "r2")])
def _(v, r):
    r1, r2, M = v["r1"], v["r2"], v["M"]
    if r1 == r2:
        raise Refused("equal")
    mu = G * M
    with mp.workdps(120):
        v1, v2 = mp.sqrt(mu / r1), mp.sqrt(mu / r2)
        vp = mp.sqrt(2 * mu * r2 / (r1 * (r1 + r2)))
        va = mp.sqrt(2 * mu * r1 / (r2 * (r1 + r2)))
        below_light(max(vp, va))
        a = (r1 + r2) / 2
        t = mp.pi * mp.sqrt(a ** 3 / mu)
        dv1, dv2 = abs(vp - v1), abs(v2 - va)
        out = {"dv1": dv1, "dv2": dv2, "dv": dv1 + dv2, "t_transfer": t, "t_days": t / 86400, "a_transfer": a}
    return {k: +x for k, x in out.items()}


@cap("plane_change_delta_v", [{"v1": 7500.0, "v2": 7700.0, "di": 0.5}],
     {"v1": lambda v: POS, "v2": lambda v: POS, "di": lambda v: (mpf(0), True, PI_D, True)}, pairs=[("v1", "v2")])
def _(v, r):
    v1, v2, di = v["v1"], v["v2"], v["di"]
    return {"dv": mp.sqrt(v1 ** 2 + v2 ** 2 - 2 * v1 * v2 * mp.cos(di))}


@cap("escape_delta_v", [{"M": 5.972167867791379e24, "r": 6678000.0, "v_inf": 3000.0}],
     {"M": lambda v: (mpf(0), False, (C_LIGHT ** 2 - v["v_inf"] ** 2) * v["r"] / (2 * G), False),
      "r": lambda v: (2 * G * v["M"] / (C_LIGHT ** 2 - v["v_inf"] ** 2), False, INF, False),
      "v_inf": lambda v: (mpf(0), True, mp.sqrt(C_LIGHT ** 2 - 2 * G * v["M"] / v["r"]), False)})
def _(v, r):
    M, rad, v_inf = v["M"], v["r"], v["v_inf"]
    mu = G * M
    v_circ = mp.sqrt(mu / rad)
    v_depart = mp.sqrt(v_inf ** 2 + 2 * mu / rad)
    below_light(v_circ)
    below_light(v_depart)
    return {"dv": v_depart - v_circ, "v_circ": v_circ, "v_depart": v_depart}


def apsis_mass_max(v):
    # vp = sqrt(2 mu ra / (rp (rp + ra))) < c
    return C_LIGHT ** 2 * v["rp"] * (v["rp"] + v["ra"]) / (2 * G * v["ra"])


@cap("apsis_speeds", [{"rp": 6678000.0, "ra": 42164000.0, "M": 5.972167867791379e24}],
     {"rp": lambda v: (mpf(0), False, v["ra"], True), "ra": lambda v: (v["rp"], True, INF, False),
      "M": lambda v: (mpf(0), False, apsis_mass_max(v), False)})
def _(v, r):
    rp, ra, M = v["rp"], v["ra"], v["M"]
    if ra < rp:
        raise Refused("swapped")
    mu = G * M
    vp = mp.sqrt(2 * mu * ra / (rp * (rp + ra)))
    va = mp.sqrt(2 * mu * rp / (ra * (rp + ra)))
    below_light(vp)
    a = (rp + ra) / 2
    return {"vp": vp, "va": va, "a": a, "e": (ra - rp) / (ra + rp), "P": 2 * mp.pi * mp.sqrt(a ** 3 / mu)}


@cap("binary_star_masses", [{"P": 1577846300.0, "a1": 1.2e12, "a2": 2.4e12}],
     {"P": lambda v: POS, "a1": lambda v: POS, "a2": lambda v: POS})
def _(v, r):
    P, a1, a2 = v["P"], v["a1"], v["a2"]
    s = a1 + a2
    Mt = 4 * mp.pi ** 2 * s ** 3 / (G * P ** 2)
    return {"M_total": Mt, "M_total_Msun": Mt / M_SUN, "M1_Msun": Mt * a2 / s / M_SUN, "M2_Msun": Mt * a1 / s / M_SUN,
            "a_au": s / AU}


# ---- exoplanets ------------------------------------------------------------------------------------

def transit_i_min(v):
    return mp.acos((v["Rs"] + v["Rp"]) / v["a"])


@cap("transit_duration",
     [{"P": 304538.8, "a": 7041000000.0, "Rs": 803500000.0, "Rp": 97150000.0, "i": 1.5133},
      {"P": 259200.0, "a": 5983914828.0, "Rs": 695700000.0, "Rp": 71492000.0, "i": 1.4451326206513049}],
     {"P": lambda v: POS,
      "a": lambda v: (v["Rs"] + v["Rp"], False, (v["Rs"] + v["Rp"]) / mp.cos(v["i"]), False),
      "Rs": lambda v: (max(v["Rp"], v["a"] * mp.cos(v["i"]) - v["Rp"]), False, v["a"] - v["Rp"], False),
      "Rp": lambda v: (max(mpf(0), v["a"] * mp.cos(v["i"]) - v["Rs"]), False, min(v["Rs"], v["a"] - v["Rs"]), False),
      "i": lambda v: (transit_i_min(v), False, PI_D / 2, True)},
     marks=[("i", lambda v: mp.acos((v["Rs"] - v["Rp"]) / v["a"]))], roundings=["cos i"])
def _(v, r):
    # At a contact the chord is the square root of (Rs +- Rp - a cos i): the durations
    # there move with the rounding of cos i, which no double avoids.
    P, a, Rs, Rp, i = v["P"], v["a"], v["Rs"], v["Rp"], v["i"]
    if not (Rp < Rs and a > Rs + Rp and 0 < i <= PI_D / 2):
        raise Refused("geometry")
    with mp.workdps(120):
        b = a * r("cos i", mp.cos(i)) / Rs
        if b < mpf("1e-12"):
            b = mpf(0)
        k = Rp / Rs
        if b >= 1 + k:
            raise Refused("no transit")

        def duration(reach):
            return P / mp.pi * mp.asin(mp.sqrt(reach ** 2 - (b * Rs) ** 2) / (a * mp.sin(i)))

        out = {"T14": duration(Rs + Rp)}
        if b < 1 - k:
            out["T23"] = duration(Rs - Rp)
        out["T14_h"] = out["T14"] / 3600
        out["b"] = b
    return {k: +x for k, x in out.items()}


def lens_area(k, b):
    """The area common to a disk of radius 1 and one of radius k < 1 whose centres lie b apart."""
    if b >= 1 + k:
        return mpf(0)
    if b <= 1 - k:
        return mp.pi * k * k
    with mp.workdps(160):
        a0 = mp.acos((b * b + k * k - 1) / (2 * b * k))
        a1 = mp.acos((b * b + 1 - k * k) / (2 * b))
        s = (-b + k + 1) * (b + k - 1) * (b - k + 1) * (b + k + 1)
        return +(k * k * a0 + a1 - mp.sqrt(s) / 2)


@cap("transit_depth", [{"Rp": 71492000.0, "Rs": 695700000.0, "b": 0.5},
                       {"Rp": 71492000.0, "Rs": 695700000.0, "b": 1.05}],
     {"Rp": lambda v: (max(mpf(0), (v["b"] - 1) * v["Rs"]), False, v["Rs"], False),
      "Rs": lambda v: (v["Rp"], False, v["Rp"] / (v["b"] - 1) if v["b"] > 1 else INF, False),
      "b": lambda v: (mpf(0), True, 1 + v["Rp"] / v["Rs"], False)},
     marks=[("b", lambda v: 1 - v["Rp"] / v["Rs"])], roundings=["k"])
def _(v, r):
    # The depth near the outer contact is a power of 1 + Rp/Rs - b: it moves with the
    # rounding of the radius ratio k = Rp/Rs, an output.
    Rp, Rs, b = v["Rp"], v["Rs"], v["b"]
    k = r("k", Rp / Rs)
    if k >= 1 or not (0 <= b < 1 + k):
        raise Refused("geometry")
    depth = lens_area(k, b) / mp.pi
    return {"depth": depth, "depth_ppm": depth * 1000000, "k": k, "grazing": (1 - k) < b}


def rv_period_min(v):
    # K < c, with K proportional to P^(-1/3).
    K = rv_K(v)
    return v["P"] * (K / C_LIGHT) ** 3


def rv_K(v):
    M = v["M_star"] + v["m_p"]
    return (2 * mp.pi * G / v["P"]) ** (mpf(1) / 3) * v["m_p"] * mp.sin(v["i"]) / (
        M ** (mpf(2) / 3) * mp.sqrt(1 - v["e"] ** 2))


@cap("radial_velocity_semi_amplitude",
     [{"M_star": 1.988409870698051e30, "m_p": 1.8981246e27, "P": 374335776.0, "e": 0.3, "i": 1.2}],
     {"M_star": lambda v: POS, "m_p": lambda v: POS, "P": lambda v: (rv_period_min(v), False, INF, False),
      "e": ECC, "i": lambda v: (mpf(0), False, PI_D, True)})
def _(v, r):
    if not (0 <= v["e"] < mpf("0.99")) or not (0 < v["i"] <= PI_D):
        raise Refused("range")
    K = rv_K(v)
    below_light(K)
    a = (G * (v["M_star"] + v["m_p"]) * v["P"] ** 2 / (4 * mp.pi ** 2)) ** (mpf(1) / 3)
    return {"K": K, "a": a, "a_au": a / AU}


# ---- planets ------------------------------------------------------------------------------------------

@cap("planet_equilibrium_temperature", [{"T_star": 5772.0, "R_star": 695700000.0, "a": 149597870700.0, "A": 0.3}],
     {"T_star": lambda v: POS, "R_star": lambda v: (mpf(0), False, v["a"], False),
      "a": lambda v: (v["R_star"], False, INF, False), "A": lambda v: rng(0, True, 1, False)},
     pairs=[("a", "R_star")])
def _(v, r):
    T, R, a, A = v["T_star"], v["R_star"], v["a"], v["A"]
    if not (0 <= A < 1) or a <= R:
        raise Refused("range")
    return {"T_eq": T * mp.sqrt(R / (2 * a)) * (1 - A) ** mpf("0.25"), "S": SIGMA_SB * T ** 4 * (R / a) ** 2}


@cap("atmospheric_scale_height", [{"T": 288.0, "mu": 0.029, "g": 9.81}],
     {"T": lambda v: POS, "mu": lambda v: POS, "g": lambda v: POS})
def _(v, r):
    H = R_GAS * v["T"] / (v["mu"] * v["g"])
    return {"H": H, "H_km": H / 1000}


# ---- compact objects and lensing ----------------------------------------------------------------

@cap("schwarzschild_radius", [{"M": 1.988409870698051e31}], {"M": lambda v: POS})
def _(v, r):
    rs = 2 * G * v["M"] / C_LIGHT ** 2
    return {"rs": rs, "rs_km": rs / 1000, "M_Msun": v["M"] / M_SUN}


@cap("einstein_radius", [{"M": 1.988409870698051e30, "D_l": 1.2e20, "D_s": 2.5e20}],
     {"M": lambda v: POS, "D_l": lambda v: (mpf(0), False, v["D_s"], False),
      "D_s": lambda v: (v["D_l"], False, INF, False)}, pairs=[("D_s", "D_l")])
def _(v, r):
    M, Dl, Ds = v["M"], v["D_l"], v["D_s"]
    if Ds <= Dl:
        raise Refused("order")
    theta = mp.sqrt(4 * G * M / C_LIGHT ** 2 * (Ds - Dl) / (Dl * Ds))
    return {"theta_E": theta, "theta_E_arcsec": theta / ARCSEC, "R_E": theta * Dl, "R_E_au": theta * Dl / AU}


# ---- plasma physics ---------------------------------------------------------------------------------

def omega_p2(n, m):
    return n * E_CHARGE ** 2 / (EPS0 * m)


@cap("plasma_frequency", [{"n": 1e18, "particle": "electron"}, {"n": 1e6, "particle": "proton"}],
     {"n": lambda v: POS})
def _(v, r):
    w = mp.sqrt(omega_p2(v["n"], PARTICLES[v["particle"]]))
    return {"omega_p": w, "f_p": w / (2 * mp.pi)}


@cap("gyrofrequency", [{"B": 1e-4, "particle": "electron"}, {"B": 3.0, "particle": "proton"}], {"B": lambda v: POS})
def _(v, r):
    w = E_CHARGE * v["B"] / PARTICLES[v["particle"]]
    return {"omega_c": w, "f_c": w / (2 * mp.pi), "T_c": 2 * mp.pi / w}


@cap("upper_hybrid_frequency", [{"B": 0.01, "n": 1e17}], {"B": lambda v: POS, "n": lambda v: POS})
def _(v, r):
    w = mp.sqrt(omega_p2(v["n"], M_E) + (E_CHARGE * v["B"] / M_E) ** 2)
    return {"omega_uh": w, "f_uh": w / (2 * mp.pi)}


@cap("lower_hybrid_frequency", [{"B": 0.01, "n": 1e17}], {"B": lambda v: POS, "n": lambda v: POS})
def _(v, r):
    wci, wce = E_CHARGE * v["B"] / M_P, E_CHARGE * v["B"] / M_E
    w = 1 / mp.sqrt(1 / (wci * wce) + 1 / omega_p2(v["n"], M_P))
    return {"omega_lh": w, "f_lh": w / (2 * mp.pi)}


def thermal_T_max(v):
    return C_LIGHT ** 2 * PARTICLES[v["particle"]] / (CONVENTIONS[v["convention"]] * K_B)


@cap("thermal_speed", [{"T": 10000.0, "convention": "rms", "particle": "electron"},
                       {"T": 1e6, "convention": "mean", "particle": "proton"}],
     {"T": lambda v: (mpf(0), False, thermal_T_max(v), False)})
def _(v, r):
    speed = mp.sqrt(CONVENTIONS[v["convention"]] * K_B * v["T"] / PARTICLES[v["particle"]])
    below_light(speed)
    return {"v_th": speed}


def alfven_B_max(v):
    return C_LIGHT * mp.sqrt(MU0 * v["n"] * (M_P + M_E))


@cap("alfven_speed", [{"B": 5e-09, "n": 5000000.0}],
     {"B": lambda v: (mpf(0), False, alfven_B_max(v), False),
      "n": lambda v: (v["B"] ** 2 / (C_LIGHT ** 2 * MU0 * (M_P + M_E)), False, INF, False)})
def _(v, r):
    speed = v["B"] / mp.sqrt(MU0 * v["n"] * (M_P + M_E))
    below_light(speed)
    return {"v_A": speed, "v_A_km_s": speed / 1000}


@cap("gyroradius", [{"B": 5e-05, "v_perp": 100000.0, "particle": "proton"}],
     {"B": lambda v: POS, "v_perp": lambda v: (mpf(0), False, d(0.1) * C_LIGHT, False)})
def _(v, r):
    if v["v_perp"] >= d(0.1 * 299792458.0):
        raise Refused("fast")
    rl = PARTICLES[v["particle"]] * v["v_perp"] / (E_CHARGE * v["B"])
    return {"r_L": rl, "r_L_km": rl / 1000, "r_L_nm": rl * 1000000000}


@cap("inertial_length", [{"n": 1e18, "particle": "electron"}], {"n": lambda v: POS})
def _(v, r):
    dist = C_LIGHT / mp.sqrt(omega_p2(v["n"], PARTICLES[v["particle"]]))
    return {"d": dist, "d_km": dist / 1000}


def debye(T, n):
    return mp.sqrt(EPS0 * K_B * T / (n * E_CHARGE ** 2))


@cap("debye_length", [{"T": 10000.0, "n": 1e18}], {"T": lambda v: POS, "n": lambda v: POS})
def _(v, r):
    lam = debye(v["T"], v["n"])
    return {"lambda_D": lam, "lambda_D_nm": lam * 1000000000}


@cap("debye_number", [{"T": 10000.0, "n": 1e18}], {"T": lambda v: POS, "n": lambda v: POS})
def _(v, r):
    lam = debye(v["T"], v["n"])
    return {"N_D": mpf(4) / 3 * mp.pi * v["n"] * lam ** 3, "lambda_D": lam}


@cap("magnetic_pressure", [{"B": 1e-08}], {"B": lambda v: POS})
def _(v, r):
    p = v["B"] ** 2 / (2 * MU0)
    return {"p_B": p, "energy_density": p, "p_B_nPa": p * 1000000000}


@cap("plasma_beta", [{"T": 100000.0, "n": 5000000.0, "B": 5e-09}],
     {"T": lambda v: POS, "n": lambda v: POS, "B": lambda v: POS})
def _(v, r):
    pt = v["n"] * K_B * v["T"]
    pm = v["B"] ** 2 / (2 * MU0)
    return {"beta": pt / pm, "p_thermal": pt, "p_magnetic": pm}


# ---- stars --------------------------------------------------------------------------------------------

@cap("stellar_luminosity", [{"R": 695700000.0, "T": 5772.0}], {"R": lambda v: POS, "T": lambda v: POS})
def _(v, r):
    L = 4 * mp.pi * v["R"] ** 2 * SIGMA_SB * v["T"] ** 4
    return {"L": L, "L_Lsun": L / L_SUN}


@cap("stellar_radius", [{"L": 3.828e26, "T": 5772.0}], {"L": lambda v: POS, "T": lambda v: POS})
def _(v, r):
    R = mp.sqrt(v["L"] / (4 * mp.pi * SIGMA_SB)) / v["T"] ** 2
    return {"R": R, "R_Rsun": R / R_SUN}


@cap("effective_temperature", [{"L": 3.828e26, "R": 695700000.0}], {"L": lambda v: POS, "R": lambda v: POS})
def _(v, r):
    return {"T": (v["L"] / (4 * mp.pi * SIGMA_SB * v["R"] ** 2)) ** mpf("0.25")}


@cap("luminosity_from_bolometric_magnitude", [{"M_bol": 4.74}], {"M_bol": lambda v: rng(-30, False, 40, False)})
def _(v, r):
    L = L0 * mpf(10) ** (-mpf("0.4") * v["M_bol"])
    return {"L": L, "L_Lsun": L / L_SUN}


@cap("bolometric_magnitude_from_luminosity", [{"L": 3.828e26}], {"L": lambda v: POS}, marks=[("L", lambda v: L0)])
def _(v, r):
    return {"M_bol": -mpf("2.5") * mp.log10(v["L"] / L0), "L_Lsun": v["L"] / L_SUN}


@cap("apparent_bolometric_magnitude", [{"L": 3.828e26, "d": 3.0856775814913673e17}],
     {"L": lambda v: POS, "d": lambda v: POS},
     marks=[("L", lambda v: L0), ("d", lambda v: mp.sqrt(v["L"] / (4 * mp.pi * F0)))], roundings=["F"])
def _(v, r):
    # The apparent magnitude is that of the flux F, an output rounded before its logarithm
    # is taken: near F0 (magnitude 0) it moves with that rounding.
    F = r("F", v["L"] / (4 * mp.pi * v["d"] ** 2))
    return {"m_bol": -mpf("2.5") * mp.log10(F / F0), "F": F, "M_bol": -mpf("2.5") * mp.log10(v["L"] / L0)}


def saha_S(T, n):
    return (2 * mp.pi * M_E * K_B * T / H_PLANCK ** 2) ** mpf("1.5") * mp.exp(-CHI_H / (K_B * T)) / n


@cap("saha_hydrogen_ionization", [{"T": 10000.0, "n": 1e20}],
     {"T": lambda v: rng(1000, True, 1000000, True),
      "n": lambda v: (v["n"] * saha_S(v["T"], v["n"]) / mpf("1e14"), False,
                      v["n"] * saha_S(v["T"], v["n"]) / mpf("1e-200"), False)})
def _(v, r):
    T, n = v["T"], v["n"]
    if not (1000 <= T <= 1000000):
        raise Refused("T")
    S = saha_S(T, n)
    if not (mpf("1e-200") < S < mpf("1e14")):
        raise Refused("S")
    x = (-S + mp.sqrt(S * S + 4 * S)) / 2
    return {"x": x, "neutral": 1 - x, "n_e": x * n}


@cap("free_fall_time", [{"rho": 1e-17}], {"rho": lambda v: POS})
def _(v, r):
    t = mp.sqrt(3 * mp.pi / (32 * G * v["rho"]))
    return {"t_ff": t, "t_ff_yr": t / YEAR}


# ---- positional astronomy ----------------------------------------------------------------------

def rise_dec_limit(v):
    return PI_D / 2 - abs(v["lat"])


def rise_lat_limit(v):
    return min(PI_D / 2 - abs(v["dec"]), d(math.pi / 2 - 1e-12))


@cap("rise_set_hour_angle", [{"dec": 0.35, "lat": 0.8}, {"dec": -0.4, "lat": -0.6}, {"dec": 1.2, "lat": 0.0}],
     {"dec": lambda v: (-rise_dec_limit(v), False, rise_dec_limit(v), False),
      "lat": lambda v: (-rise_lat_limit(v), False, rise_lat_limit(v), False)},
     marks=[("dec", lambda v: mpf(0)), ("lat", lambda v: mpf(0))])
def _(v, r):
    if abs(v["lat"]) >= d(math.pi / 2 - 1e-12):
        raise Refused("pole")
    with mp.workdps(150):
        dec, lat = sky(v["dec"]), sky(v["lat"])
        x = -mp.tan(lat) * mp.tan(dec)
        # At the equator every star rises and sets, the one at the pole too (x = 0 there).
        if lat == 0:
            x = mpf(0)
        if not (-1 < x < 1):
            raise Refused("circumpolar")
        H0 = mp.acos(x)
        A = mp.acos(mp.sin(dec) / mp.cos(lat))
        # A star at the pole rises due north: what 150 digits leave of 0 is 0.
        if A < mpf("1e-100"):
            A = mpf(0)
        out = {"H_set_h": H0 / mp.pi * 12, "time_up_sidereal_h": 2 * H0 / mp.pi * 12, "az_rise_deg": deg(A),
               "az_set_deg": 360 - deg(A)}
    return {k: +x for k, x in out.items()}


QUARTER = lambda v: (-PI_D / 2, True, PI_D / 2, True)


@cap("culmination_altitude", [{"dec": 0.3490658503988659, "lat": 0.8726646259971648},
                               {"dec": -1.1, "lat": -0.6}],
     {"dec": QUARTER, "lat": QUARTER}, pairs=[("dec", "lat")],
     marks=[("dec", lambda v: PI_D / 2 - v["lat"]), ("dec", lambda v: -PI_D / 2 - v["lat"]),
            ("dec", lambda v: v["lat"] - PI_D / 2), ("dec", lambda v: v["lat"] + PI_D / 2)])
def _(v, r):
    dec, lat = sky(v["dec"]), sky(v["lat"])
    upper = deg(mp.pi / 2 - abs(lat - dec))
    lower = deg(abs(lat + dec) - mp.pi / 2)
    return {"alt_upper_deg": upper, "alt_lower_deg": lower, "circumpolar": lower > 0, "never_rises": upper < 0}


def altaz(H, dec, lat):
    s = mp.sin(lat) * mp.sin(dec) + mp.cos(lat) * mp.cos(dec) * mp.cos(H)
    y = -mp.cos(dec) * mp.sin(H)
    x = mp.sin(dec) * mp.cos(lat) - mp.cos(dec) * mp.sin(lat) * mp.cos(H)
    alt = mp.atan2(s, mp.sqrt(x * x + y * y))
    return alt, mp.atan2(y, x) % (2 * mp.pi)


@cap("altaz_from_hadec", [{"H": 1.5707963267948966, "dec": 0.5235987755982988, "lat": 0.7853981633974483},
                          {"H": 0.3, "dec": 0.2, "lat": 0.5}, {"H": 0.001, "dec": 0.7, "lat": 0.7001}],
     {"H": ANY, "dec": QUARTER, "lat": QUARTER}, pairs=[("dec", "lat")], marks=[("H", lambda v: mpf(0))],
     turns={"az_deg": 360})
def _(v, r):
    with mp.workdps(120):
        alt, A = altaz(v["H"], v["dec"], v["lat"])
        if abs(abs(alt) - mp.pi / 2) < mpf("1e-9"):
            raise Refused("zenith")
        a, az = deg(alt), deg(A)
        if abs(a) < mpf("1e-10"):
            a = mpf(0)
    return {"alt_deg": +a, "az_deg": +az}


def separation(ra1, dec1, ra2, dec2):
    dra = ra2 - ra1
    east = mp.cos(dec2) * mp.sin(dra)
    north = mp.cos(dec1) * mp.sin(dec2) - mp.sin(dec1) * mp.cos(dec2) * mp.cos(dra)
    den = mp.sin(dec1) * mp.sin(dec2) + mp.cos(dec1) * mp.cos(dec2) * mp.cos(dra)
    return mp.atan2(mp.sqrt(east ** 2 + north ** 2), den), east, north


@cap("angular_separation", [{"ra1": 1.7, "dec1": 0.3, "ra2": 1.9, "dec2": 0.5},
                            {"ra1": 0.2, "dec1": 0.4, "ra2": 3.3, "dec2": -0.38}],
     {"ra1": ANY, "ra2": ANY, "dec1": QUARTER, "dec2": QUARTER}, pairs=[("ra1", "ra2"), ("dec1", "dec2")])
def _(v, r):
    with mp.workdps(120):
        sep, _, _ = separation(v["ra1"], v["dec1"], v["ra2"], v["dec2"])
        out = {"sep_deg": deg(sep), "sep_arcsec": sep / ARCSEC * PI_D / mp.pi}
    return {k: +x for k, x in out.items()}


OPEN_QUARTER = lambda v: (-PI_D / 2, False, PI_D / 2, False)


@cap("position_angle", [{"ra1": 1.7, "dec1": 0.3, "ra2": 1.9, "dec2": 0.5},
                        {"ra1": 0.2, "dec1": -0.4, "ra2": 0.1, "dec2": -0.45}],
     {"ra1": ANY, "ra2": ANY, "dec1": OPEN_QUARTER, "dec2": OPEN_QUARTER}, pairs=[("ra1", "ra2"), ("dec1", "dec2")],
     turns={"pa_deg": 360})
def _(v, r):
    with mp.workdps(120):
        _, east, north = separation(v["ra1"], v["dec1"], v["ra2"], v["dec2"])
        if east == 0 and north == 0:
            raise Refused("coincide")
        pa = deg(mp.atan2(east, north) % (2 * mp.pi))
    return {"pa_deg": +pa}


# ---- time -----------------------------------------------------------------------------------------------

@cap("julian_date", [{"year": 2000, "month": 1, "day": 1, "hour": 12, "minute": 0, "second": 30.0},
                     {"year": 1957, "month": 10, "day": 4, "hour": 19, "minute": 26, "second": 24.0}],
     {"second": lambda v: rng(0, True, 60, False)})
def _(v, r):
    # erfa's day number of the date at 0 h, and the time of day added exactly.
    djm0, djm = erfa.cal2jd(int(v["year"]), int(v["month"]), int(v["day"]))
    day = Fraction(int(v["hour"]) * 3600 + int(v["minute"]) * 60) + Fraction(float(v["second"]))
    mjd = Fraction(float(djm)) + day / 86400
    return {"JD": mpf(float(djm0)) + mpf(mjd.numerator) / mjd.denominator,
            "MJD": mpf(mjd.numerator) / mpf(mjd.denominator)}


@cap("calendar_date_from_julian_date", [{"jd": 2460000.25}, {"jd": 2451545.0}],
     {"jd": lambda v: rng("2299160.5", True, "5373484.5", True)})
def _(v, r):
    jd = Fraction(float(v["jd"]))
    y, m, dd, fd = erfa.jd2cal(float(jd), 0.0)
    x = jd + Fraction(1, 2)
    frac = x - (x.numerator // x.denominator)
    return {"year": int(y), "month": int(m), "day": int(dd), "hours": mpf(24 * frac.numerator) / frac.denominator}


@cap("sidereal_time", [{"jd": 2460000.3, "lon": 0.5}, {"jd": 2451545.0, "lon": -2.0}],
     {"jd": lambda v: rng("2299160.5", True, "5373484.5", True), "lon": lambda v: (-PI_D, True, 2 * PI_D, True)})
def _(v, r):
    # IAU 1982 GMST, in exact arithmetic from the Julian date and the time of day.
    jd = Fraction(float(v["jd"]))
    T = (jd - 2451545) / 36525
    x = jd
    f = x - (x.numerator // x.denominator)
    c = [Fraction(24110.54841) - 43200, Fraction(8640184.812866), Fraction(0.093104), Fraction(-6.2e-06)]
    s = c[0] + (c[1] + (c[2] + c[3] * T) * T) * T + 86400 * f
    g = s % 86400
    gmst_h = mpf(g.numerator) / g.denominator / 3600
    lmst = (gmst_h + v["lon"] / DEG / 15) % 24
    return {"gmst_h": gmst_h, "lmst_h": lmst}


# ---- observing and telescopes ----------------------------------------------------------------------

@cap("angular_size", [{"D": 3474800.0, "d": 384400000.0}], {"D": lambda v: POS, "d": lambda v: POS})
def _(v, r):
    theta = 2 * mp.atan(v["D"] / (2 * v["d"]))
    return {"theta": theta, "theta_arcsec": theta / ARCSEC, "theta_deg": theta / DEG}


@cap("linear_size_from_angle", [{"theta": 0.009, "d": 384400000.0}],
     {"theta": lambda v: (mpf(0), False, PI_D, False), "d": lambda v: POS})
def _(v, r):
    D = 2 * v["d"] * mp.tan(v["theta"] / 2)
    return {"D": D, "D_km": D / 1000, "D_au": D / AU}


@cap("airmass_extinction", [{"zen": 0.9, "k": 0.2, "m": 10.0}],
     {"zen": lambda v: (mpf(0), True, 85 * DEG, True), "k": lambda v: (mpf(0), True, INF, False)})
def _(v, r):
    X = 1 / mp.cos(v["zen"])
    return {"X": X, "alt_deg": 90 - v["zen"] / DEG, "extinction": v["k"] * X, "m0": v["m"] - v["k"] * X}


@cap("telescope_magnification", [{"f_obj": 1.2, "f_eye": 0.025, "D": 0.2, "afov": 0.8726646259971648}],
     {"f_obj": lambda v: POS, "f_eye": lambda v: POS, "D": lambda v: POS,
      "afov": lambda v: (mpf(0), False, PI_D, False)})
def _(v, r):
    M = v["f_obj"] / v["f_eye"]
    return {"M": M, "exit_pupil": v["D"] / M, "exit_pupil_mm": v["D"] / M * 1000, "tfov_deg": v["afov"] / M / DEG}


@cap("rayleigh_resolution", [{"lam": 5.5e-07, "D": 0.2}],
     {"lam": lambda v: (mpf(0), False, d(0.5) * PI_D * v["D"] / J11, False),
      "D": lambda v: (J11 * v["lam"] / (d(0.5) * PI_D), False, INF, False)})
def _(v, r):
    s = J11 * v["lam"] / (mp.pi * v["D"])
    theta = mp.asin(s)
    return {"theta": theta, "theta_arcsec": theta / ARCSEC}


@cap("light_gathering_power", [{"D1": 8.0, "D2": 0.007}], {"D1": lambda v: POS, "D2": lambda v: POS},
     pairs=[("D1", "D2")])
def _(v, r):
    ratio = (v["D1"] / v["D2"]) ** 2
    return {"area_ratio": ratio, "mag_gain": mpf("2.5") * mp.log10(ratio)}


@cap("camera_pixel_scale", [{"f": 0.8, "p": 3.76e-06, "N": 6248}], {"f": lambda v: POS, "p": lambda v: POS})
def _(v, r):
    fov = 2 * mp.atan(v["N"] * v["p"] / (2 * v["f"]))
    return {"pixel_scale_arcsec": 2 * mp.atan(v["p"] / (2 * v["f"])) / ARCSEC, "fov_deg": fov / DEG,
            "fov_arcmin": fov / DEG * 60}

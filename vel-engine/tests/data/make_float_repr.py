"""Writes float_repr.txt: doubles as 16 hex digits of their bits and CPython's repr.

Run with CPython 3.11 from this folder: python3 make_float_repr.py > float_repr.txt
The seed is fixed, so the file only changes when this script does.
"""
import math
import random
import struct


def bits(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def ulps_around(x, k):
    """x and its k neighbours on each side (finite ones only)."""
    out = [x]
    lo = hi = x
    for _ in range(k):
        lo = math.nextafter(lo, -math.inf)
        hi = math.nextafter(hi, math.inf)
        out += [lo, hi]
    return [v for v in out if math.isfinite(v)]


rng = random.Random(20240611)
patterns = []


def add(x):
    patterns.append(bits(x))


# Signs, zeros, the infinities and NaNs with and without the sign bit and payloads.
for b in (0, 1 << 63, 0x7FF0000000000000, 0xFFF0000000000000, 0x7FF8000000000000,
          0xFFF8000000000000, 0x7FF0000000000001, 0x7FFFFFFFFFFFFFFF):
    patterns.append(b)

# Random bit patterns over the whole range (NaNs included when they come up).
for _ in range(1500):
    patterns.append(rng.getrandbits(64))

# Random decimal literals with 1 to 17 significant digits: the short ones are where the
# shortest digit string is most visibly different from a fixed-width one.
for _ in range(1100):
    n = rng.randint(1, 17)
    digits = str(rng.randint(10 ** (n - 1), 10 ** n - 1))
    e = rng.randint(-330, 310)
    x = float(f"{'-' if rng.random() < 0.3 else ''}{digits}e{e}")
    if math.isfinite(x):
        add(x)

# Powers of ten, and every seventh power of ten with its neighbouring doubles.
for k in range(-323, 309):
    x = float(f"1e{k}")
    for v in (ulps_around(x, 1) if k % 7 == 0 else [x]):
        add(v)

# Where the layout switches: 1e16 and 1e-4 / 1e-5 and their neighbours, both signs.
for x in (1e16, 1e15, 1e-4, 1e-5, 9999999999999998.0, 0.0001, 0.00009999999999999999):
    for v in ulps_around(x, 4):
        add(v)
        add(-v)

# Subnormals: the ends, the boundary with the normals and random ones.
for b in (1, 2, 3, 0x000FFFFFFFFFFFFF, 0x0010000000000000, 0x000FFFFFFFFFFFFE, 0x0010000000000001):
    patterns.append(b)
    patterns.append(b | (1 << 63))
for _ in range(300):
    patterns.append(rng.getrandbits(52) | (rng.getrandbits(1) << 63))

# Integers near 2^53 and other whole numbers, and a spread of powers of two.
for k in (52, 53, 54, 63, 64, 1023):
    for v in ulps_around(2.0 ** k, 2):
        add(v)
for k in range(-1074, 1024, 5):
    add(math.ldexp(1.0, k))
for x in (0.1, 0.2, 0.3, 0.1 + 0.2, 1 / 3, 2 / 3, math.pi, math.e, 1e23, 5e-324, 1.7976931348623157e308,
          2.2250738585072014e-308, 123456789012345680.0, 0.5, 1.5, 100.0, 12345.678):
    add(x)
    add(-x)

seen = set()
for b in patterns:
    if b in seen:
        continue
    seen.add(b)
    print(f"{b:016x} {repr(from_bits(b))}")

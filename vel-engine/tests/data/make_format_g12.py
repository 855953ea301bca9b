"""Writes format_g12.txt: CPython's format(x, '.12g') for 100000 doubles.

Run with CPython 3.11 from this folder: python3 make_format_g12.py > format_g12.txt

The doubles are not stored: both this script and format_test.cpp draw them from the same
splitmix64 stream with the same recipe, which keeps the file to one short text per line.
The first line carries the count and the exclusive or of all the doubles' bits, so a test
whose recipe drifted from this one fails on that line instead of on 100000 texts.

Four kinds take turns (index mod 4):
  0  any 64-bit pattern: every exponent, subnormals, infinities and NaNs
  1  random doubles between 2^-40 and 2^41 of either sign: the sizes results have
  2  13-digit decimals ending in 5, times 10^-20..10^20: halfway between two 12-digit
     texts in decimal, so the exact binary value decides (exact ties when e >= -1)
  3  1- to 17-digit decimals times 10^-30..10^30: short texts and whole numbers
"""
import struct

COUNT = 100000
SEED = 0x5EEDF0E712ABCDEF
MASK = (1 << 64) - 1
state = SEED


def next64():
    global state
    state = (state + 0x9E3779B97F4A7C15) & MASK
    z = state
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
    return z ^ (z >> 31)


def bits_of(x):
    return struct.unpack("<Q", struct.pack("<d", x))[0]


def from_bits(b):
    return struct.unpack("<d", struct.pack("<Q", b))[0]


def draw(i):
    kind = i % 4
    if kind == 0:
        return next64()
    if kind == 1:
        r = next64()
        exponent = 1023 - 40 + (r >> 52) % 81
        return (r & (1 << 63)) | (exponent << 52) | (next64() & ((1 << 52) - 1))
    if kind == 2:
        r = next64()
        digits = 10**11 + r % (9 * 10**11)
        e = next64() % 41 - 20
        return bits_of(float(f"{'-' if r >> 63 else ''}{digits}5e{e}"))
    r = next64()
    n = 1 + r % 17
    digits = next64() % 10**n
    e = next64() % 61 - 30
    return bits_of(float(f"{digits}e{e}"))


drawn = [draw(i) for i in range(COUNT)]
xor = 0
for b in drawn:
    xor ^= b
print(f"# count={COUNT} xor={xor:016x}")
for b in drawn:
    print(format(from_bits(b), ".12g"))

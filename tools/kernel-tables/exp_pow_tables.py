#!/usr/bin/python3
"""Prints the rows of the exponential table and the power function's logarithm
table as C++ initialisers, for pasting into vel-engine/src/num/kernel_tables.cpp.

Needs mpmath (Debian's python3-mpmath: run it with /usr/bin/python3). Both tables
follow from their definitions alone, so anyone can regenerate and diff them;
kernel_tables_test.cpp recomputes every row with MPFR as well.
"""
import struct

import mpmath
from mpmath import mpf

mpmath.mp.prec = 300


def to_bits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def nearest_double(v):
    with mpmath.workprec(53):
        return float(+v)


def exp_rows():
    # 2^(k/128) = H * (1 + tail); sbits leaves room for the k/128 integer part
    # that the kernel adds back with ki << 45.
    for k in range(128):
        v = mpf(2) ** (mpf(k) / 128)
        h = nearest_double(v)
        tail = nearest_double((v - h) / h)
        sbits = (to_bits(h) - (k << 45)) % 2**64
        yield f'    {{{tail.hex()}, 0x{sbits:016x}}},'


def pow_log_rows():
    # Row i covers bits(z) - 0x3fe6955500000000 in [i * 2^45, (i + 1) * 2^45).
    # 1/c has at most 8 significant bits, so z * invc - 1 is exact in one fma.
    off = 0x3fe6955500000000
    for i in range(128):
        lo = mpf(from_bits(off + (i << 45)))
        hi = mpf(from_bits(off + ((i + 1) << 45)))
        centre = (lo + hi) / 2
        den = 128 if centre < 1 else 256
        q = den / centre
        n = mpmath.nint(q)
        assert abs(q - n) != mpf(1) / 2, 'tie in invc'
        invc = float(n / den)
        ln = mpmath.log(1 / mpf(invc))
        m = mpmath.nint(ln * 2**43)
        assert abs(ln * 2**43 - m) != mpf(1) / 2, 'tie in logc'
        logc = float(m / 2**43)  # at most 53 bits: exact
        assert mpf(logc) == m / 2**43
        logctail = nearest_double(ln - logc)
        yield f'    {{{invc.hex()}, 0x0p+0, {logc.hex()}, {logctail.hex()}}},'


if __name__ == '__main__':
    print('// exp_table rows')
    print('\n'.join(exp_rows()))
    print('// pow_log_table rows')
    print('\n'.join(pow_log_rows()))

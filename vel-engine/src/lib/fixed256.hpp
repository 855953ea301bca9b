// A 256-bit signed fixed-point number on the stack, for the series of exp, sin and cos at
// precisions below about 200 bits, where GMP's allocations would cost more than the
// arithmetic.
//
// Sign and magnitude, like a GMP integer, so that every step rounds exactly as the same
// step on GMP integers does: a product shifted right rounds toward negative infinity, a
// division by a small integer truncates the magnitude. The two paths therefore give
// identical integers, and which one runs is only a matter of speed.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>
#include <optional>

namespace vel {

struct Fixed256 {
    std::array<std::uint64_t, 4> magnitude{};  // least significant word first
    bool negative = false;                      // never set for a zero magnitude

    bool is_zero() const { return (magnitude[0] | magnitude[1] | magnitude[2] | magnitude[3]) == 0; }
};

// None when the magnitude needs more than 256 bits.
std::optional<Fixed256> fixed256_from_bigint(const mpz_class& b);
mpz_class fixed256_to_bigint(const Fixed256& f);

namespace fixed256_detail {

using u128 = unsigned __int128;

// (hi:lo) / d for hi < d: one hardware division where there is one.
inline std::uint64_t div_128_by_64(std::uint64_t hi, std::uint64_t lo, std::uint64_t d, std::uint64_t& rem) {
#if defined(__x86_64__)
    std::uint64_t q;
    __asm__("divq %[d]" : "=a"(q), "=d"(rem) : [d] "r"(d), "a"(lo), "d"(hi));
    return q;
#else
    const u128 n = (u128{hi} << 64) | lo;
    rem = static_cast<std::uint64_t>(n % d);
    return static_cast<std::uint64_t>(n / d);
#endif
}

// The value, through a register the vectoriser cannot see into.
inline std::uint64_t opaque(std::uint64_t v) {
    __asm__("" : "+r"(v));
    return v;
}

inline int used_words(const Fixed256& f) {
    int n = 4;
    while (n > 0 && f.magnitude[n - 1] == 0) --n;
    return n;
}

}  // namespace fixed256_detail

// (a * b) / 2^W rounded toward negative infinity, for W below 256, into r (which may be
// a or b); false when the result needs more than 256 bits.
inline bool fixed256_mul_into(Fixed256& r, const Fixed256& a, const Fixed256& b, unsigned W) {
    // The product of the words in use (the series' terms shrink as they go) by GMP's
    // multiplication kernel, on the stack.
    const int na = fixed256_detail::used_words(a), nb = fixed256_detail::used_words(b);
    const bool differ = a.negative != b.negative;
    if (na == 0 || nb == 0) {
        r = Fixed256{};
        return true;
    }
    mp_limb_t p[8];
    if (&a == &b) {
        mpn_sqr(p, a.magnitude.data(), na);
    } else if (na >= nb) {
        mpn_mul(p, a.magnitude.data(), na, b.magnitude.data(), nb);
    } else {
        mpn_mul(p, b.magnitude.data(), nb, a.magnitude.data(), na);
    }
    // Words past the product read as zero. Word by word on purpose: GMP stored the product
    // a word at a time, and a vector load of two of those words (or a block clear of the
    // array before) stalls far longer than these few compares.
    const unsigned n = static_cast<unsigned>(na + nb);
    auto word = [&](unsigned k) -> std::uint64_t { return k < n ? fixed256_detail::opaque(p[k]) : 0; };
    const unsigned ws = W / 64, bs = W % 64;
    // Bits at W + 256 and above do not fit the result.
    if (((word(ws + 4) >> bs) | word(ws + 5) | word(ws + 6) | word(ws + 7)) != 0) return false;
    bool dropped = false;
    if (differ) {
        dropped = (word(ws) & ((std::uint64_t{1} << bs) - 1)) != 0;
        for (unsigned k = 0; k < ws; ++k) dropped |= word(k) != 0;
    }
    // (hi << 1) << (63 - bs) is hi << (64 - bs), and 0 when bs is 0.
    const std::uint64_t q0 = word(ws), q1 = word(ws + 1), q2 = word(ws + 2), q3 = word(ws + 3), q4 = word(ws + 4);
    r.magnitude[0] = (q0 >> bs) | ((q1 << 1) << (63 - bs));
    r.magnitude[1] = (q1 >> bs) | ((q2 << 1) << (63 - bs));
    r.magnitude[2] = (q2 >> bs) | ((q3 << 1) << (63 - bs));
    r.magnitude[3] = (q3 >> bs) | ((q4 << 1) << (63 - bs));
    if (dropped) {  // floor of a negative quotient: one more in magnitude
        unsigned i = 0;
        while (i < 4 && ++r.magnitude[i] == 0) ++i;
        if (i == 4) return false;
    }
    r.negative = differ && !r.is_zero();
    return true;
}

inline std::optional<Fixed256> fixed256_mul(const Fixed256& a, const Fixed256& b, unsigned W) {
    Fixed256 r;
    if (!fixed256_mul_into(r, a, b, W)) return std::nullopt;
    return r;
}

// a + b; the callers keep magnitudes far below 2^256, so no carry leaves the top word.
inline Fixed256 fixed256_add(const Fixed256& a, const Fixed256& b) {
    using fixed256_detail::u128;
    Fixed256 r;
    if (a.negative == b.negative) {
        std::uint64_t carry = 0;
        for (int i = 0; i < 4; ++i) {
            const u128 t = static_cast<u128>(a.magnitude[i]) + b.magnitude[i] + carry;
            r.magnitude[i] = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        r.negative = a.negative && !r.is_zero();
        return r;
    }
    int order = 0;  // compare magnitudes from the top word down
    for (int i = 3; i >= 0 && order == 0; --i)
        if (a.magnitude[i] != b.magnitude[i]) order = a.magnitude[i] > b.magnitude[i] ? 1 : -1;
    if (order == 0) return r;  // equal magnitudes, different signs: a non-negative zero
    const Fixed256& big = order > 0 ? a : b;
    const Fixed256& small = order > 0 ? b : a;
    std::uint64_t borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t x = big.magnitude[i], y = small.magnitude[i];
        const std::uint64_t d = x - y - borrow;
        borrow = (x < y || (x == y && borrow)) ? 1 : 0;
        r.magnitude[i] = d;
    }
    r.negative = big.negative;
    return r;
}

// The magnitude divided by d (not 0), truncated; a zero quotient loses its sign.
inline void fixed256_div_small(Fixed256& a, std::uint64_t d) {
    std::uint64_t rem = 0;
    for (int i = 3; i >= 0; --i) {
        if (rem == 0 && a.magnitude[i] < d) {  // quotient word 0; the word becomes the remainder
            rem = a.magnitude[i];
            a.magnitude[i] = 0;
            continue;
        }
        a.magnitude[i] = fixed256_detail::div_128_by_64(rem, a.magnitude[i], d, rem);
    }
    if (a.is_zero()) a.negative = false;
}

// 2^W (one, with W fraction bits), for W below 256.
inline Fixed256 fixed256_power_of_two(unsigned W) {
    Fixed256 r;
    r.magnitude[W / 64] = std::uint64_t{1} << (W % 64);
    return r;
}

}  // namespace vel

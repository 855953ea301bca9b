// Exact fused multiply-add in integer arithmetic.
//
// The product of two 53-bit significands is exact in 106 bits. Both it and c are
// placed with their leading bit at bit 125 of a 128-bit integer; the operand with
// the smaller exponent is shifted right, folding the bits it loses into a sticky
// bit 0. Bits are only lost when the exponents differ by more than 20, and then the
// sum keeps at least 124 bits, so the rounding point sits far above bit 0 and the
// odd representative the sticky bit gives rounds exactly as the true sum would.
#include "num/fma.hpp"

namespace vel {

namespace {

using u128 = unsigned __int128;
using kernel_bits::bits;
using kernel_bits::from_bits;

constexpr std::uint64_t kFracMask = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// x = significand * 2^exponent, for finite nonzero x.
struct Unpacked {
    std::uint64_t significand;
    int exponent;
};

Unpacked unpack(std::uint64_t b) {
    const int field = static_cast<int>((b >> 52) & 0x7ff);
    if (field == 0) return {b & kFracMask, -1074};
    return {(b & kFracMask) | (std::uint64_t{1} << 52), field - 1075};
}

int bit_width(u128 v) {
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    if (hi != 0) return 64 + std::bit_width(hi);
    return std::bit_width(static_cast<std::uint64_t>(v));
}

// The double nearest to magnitude * 2^exponent (magnitude > 0), ties to even.
double round_to_double(u128 magnitude, int exponent, std::uint64_t sign) {
    const int top = bit_width(magnitude) - 1 + exponent;  // exponent of the leading bit
    // Keep 53 bits, or fewer where the result is subnormal (quantum 2^-1074).
    const int shift = top >= -1022 ? bit_width(magnitude) - 53 : -1074 - exponent;
    std::uint64_t m;
    int quantum = exponent + shift;
    if (shift <= 0) {
        m = static_cast<std::uint64_t>(magnitude << -shift);  // exact
    } else if (shift >= 128) {
        m = 0;  // below half of the smallest subnormal
    } else {
        m = static_cast<std::uint64_t>(magnitude >> shift);
        const u128 rest = magnitude & ((u128{1} << shift) - 1);
        const u128 half = u128{1} << (shift - 1);
        if (rest > half || (rest == half && (m & 1) != 0)) ++m;
        if (m == (std::uint64_t{1} << 53)) {
            m >>= 1;
            ++quantum;
        }
    }
    if (m == 0) return from_bits(sign);
    // With m in [2^52, 2^53) its bit 52 carries one into the exponent field; a
    // subnormal m (quantum -1074) is stored as it is, and one that rounded up to
    // 2^52 becomes the smallest normal on its own.
    if (m >= (std::uint64_t{1} << 52) && quantum + 1075 >= 0x7ff) return from_bits(sign | 0x7ff0000000000000);
    return from_bits(sign | ((static_cast<std::uint64_t>(quantum + 1074) << 52) + m));
}

}  // namespace

double soft_fma(double a, double b, double c) {
    const std::uint64_t ia = bits(a), ib = bits(b), ic = bits(c);
    const bool a_finite = ((ia >> 52) & 0x7ff) != 0x7ff;
    const bool b_finite = ((ib >> 52) & 0x7ff) != 0x7ff;
    // An infinite or NaN factor makes the product exactly inf or NaN; the plain
    // operations then give the IEEE result.
    if (!a_finite || !b_finite) return a * b + c;
    // A finite product plus inf or NaN is that operand (quietened).
    if (((ic >> 52) & 0x7ff) == 0x7ff) return c + c;
    // An exact zero product: the plain sum has the right sign of zero.
    if (a == 0 || b == 0) return a * b + c;
    // c = +-0 adds nothing, so the result is the product rounded once; a product
    // that underflows to zero keeps its own sign.
    if (c == 0) return a * b;

    const Unpacked ua = unpack(ia), ub = unpack(ib), uc = unpack(ic);
    u128 prod = u128{ua.significand} * ub.significand;
    int prod_exp = ua.exponent + ub.exponent;
    const int prod_shift = 126 - bit_width(prod);
    prod <<= prod_shift;
    prod_exp -= prod_shift;

    u128 addend = uc.significand;
    int addend_exp = uc.exponent;
    const int addend_shift = 126 - bit_width(addend);
    addend <<= addend_shift;
    addend_exp -= addend_shift;

    const std::uint64_t prod_sign = (ia ^ ib) & kSignBit;
    const std::uint64_t addend_sign = ic & kSignBit;

    u128 big = prod, small = addend;
    int exponent = prod_exp;
    std::uint64_t big_sign = prod_sign, small_sign = addend_sign;
    int gap = prod_exp - addend_exp;
    if (gap < 0) {
        big = addend;
        small = prod;
        exponent = addend_exp;
        big_sign = addend_sign;
        small_sign = prod_sign;
        gap = -gap;
    }
    if (gap >= 128) {
        small = 1;
    } else if (gap > 0) {
        const bool sticky = (small << (128 - gap)) != 0;
        small = (small >> gap) | u128{sticky};
    }

    if (big_sign == small_sign) return round_to_double(big + small, exponent, big_sign);
    if (big == small) return 0.0;  // exact cancellation is +0 in round-to-nearest
    if (big > small) return round_to_double(big - small, exponent, big_sign);
    return round_to_double(small - big, exponent, small_sign);
}

}  // namespace vel

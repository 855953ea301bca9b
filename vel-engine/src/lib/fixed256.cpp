// Conversions between the 256-bit fixed-point type and GMP integers.
#include "lib/fixed256.hpp"

namespace vel {

static_assert(GMP_NUMB_BITS == 64, "the 256-bit type shares GMP's 64-bit limbs");

std::optional<Fixed256> fixed256_from_bigint(const mpz_class& b) {
    const mpz_srcptr z = b.get_mpz_t();
    const std::size_t n = mpz_size(z);
    // mpz_size counts the limbs of the magnitude and ignores the sign, so 2^256 - 1 and its
    // negative both fit while 2^256 needs a fifth limb.
    if (n > 4) return std::nullopt;
    Fixed256 r;
    for (std::size_t i = 0; i < n; ++i) r.magnitude[i] = mpz_getlimbn(z, static_cast<mp_size_t>(i));
    r.negative = mpz_sgn(z) < 0;
    return r;
}

mpz_class fixed256_to_bigint(const Fixed256& f) {
    mpz_class r;
    mp_size_t n = 4;
    while (n > 0 && f.magnitude[n - 1] == 0) --n;
    if (n == 0) return r;  // a zero has no sign
    mp_limb_t* limbs = mpz_limbs_write(r.get_mpz_t(), n);
    for (mp_size_t i = 0; i < n; ++i) limbs[i] = f.magnitude[i];
    // GMP takes the sign from the size given here, and all n limbs must have been written before
    // this call.
    mpz_limbs_finish(r.get_mpz_t(), f.negative ? -n : n);
    return r;
}

}  // namespace vel

// Multi-precision constants, exp, sin and cos: the fixed-point fast paths against MPFR's
// correctly rounded values, the 256-bit and GMP integer paths against each other, and
// values taken from mpmath.
#include "lib/fixed256.hpp"
#include "lib/mpf_lib.hpp"

#include "runtime_values.hpp"

#include <cmath>
#include <thread>

namespace vel {
namespace {

using namespace test;

// Whether `got` lies within `ulps` steps of the reference at the reference's precision.
testing::AssertionResult within_ulps(mpfr_srcptr got, mpfr_srcptr want, int ulps) {
    // Equal values pass at once, which also accepts zeros of opposite sign; the window below is
    // needed only when the two differ.
    if (mpfr_equal_p(got, want)) return testing::AssertionSuccess();
    // The neighbours are stepped on copies because mpfr_nextbelow and mpfr_nextabove change their
    // argument in place. The step follows the binade: at 100 bits the value above 1 is 2^-99 away,
    // the one below only 2^-100, so the window around a power of two is lopsided.
    Mpfr below = copy_mpf(want), above = copy_mpf(want);
    for (int i = 0; i < ulps; ++i) {
        mpfr_nextbelow(below.get());
        mpfr_nextabove(above.get());
    }
    if (mpfr_cmp(got, below.get()) >= 0 && mpfr_cmp(got, above.get()) <= 0) return testing::AssertionSuccess();
    char* g = nullptr;
    char* w = nullptr;
    // %Ra prints the exact bits in hexadecimal, so a difference in the last place shows up where a
    // shortened decimal would hide it. mpfr_asprintf allocates the strings; they are streamed into
    // the message first and then released with mpfr_free_str.
    mpfr_asprintf(&g, "%Ra", got);
    mpfr_asprintf(&w, "%Ra", want);
    auto failure = testing::AssertionFailure() << "got " << g << ", want " << w;
    mpfr_free_str(g);
    mpfr_free_str(w);
    return failure;
}

testing::AssertionResult within_one_ulp(mpfr_srcptr got, mpfr_srcptr want) { return within_ulps(got, want, 1); }

// The argument goes in at its own precision, unrounded, and the result is rounded once to p bits.
// This makes it the nearest p-bit value to the true one, which is what the ulp checks measure
// against.
Mpfr mpfr_reference(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), mpfr_srcptr x, std::uint64_t p) {
    Mpfr r(static_cast<mpfr_prec_t>(p));
    f(r.get(), x, MPFR_RNDN);
    return r;
}

// Random values of exactly p significant bits, magnitudes around 2^scale, either sign.
class RandomMpf {
public:
    // The caller passes a fixed seed, so a failing draw comes up again on the next run.
    explicit RandomMpf(unsigned long seed) { state_.seed(seed); }
    // Returns m * 2^(scale - p) with m a p-bit integer, so the magnitude lies in [2^(scale-1),
    // 2^scale). With p = 54 and scale = 3, for instance, it lies in [4, 8). It is never zero.
    Mpfr draw(std::uint64_t p, long scale) {
        mpz_class m = state_.get_z_bits(static_cast<mp_bitcnt_t>(p));
        // Setting the top bit fixes the length at p bits; without it a draw could be shorter, fall
        // below the intended range or be zero.
        mpz_setbit(m.get_mpz_t(), static_cast<mp_bitcnt_t>(p - 1));
        if (mpz_tstbit(m.get_mpz_t(), 0)) m = -m;  // the low bit is as random as any
        Mpfr r(static_cast<mpfr_prec_t>(p));
        // The conversion is exact because m has no more than p bits, so the rounding mode has no
        // effect.
        mpfr_set_z_2exp(r.get(), m.get_mpz_t(), scale - static_cast<long>(p), MPFR_RNDN);
        return r;
    }
    // Uniform in [0, 2^n) with no top bit forced, so shorter values and zero can occur. The result
    // is not negative; callers flip the sign themselves.
    mpz_class bits(std::uint64_t n) { return state_.get_z_bits(static_cast<mp_bitcnt_t>(n)); }

private:
    gmp_randclass state_{gmp_randinit_default};
};

// ---- the fast paths against MPFR ------------------------------------------------------------

// Every precision from 54 to 1024 bits, a few arguments each over the ranges the fast
// paths accept: the boundaries between the 256-bit and GMP paths (203 bits for exp, a
// working width of 251 for sin and cos) are crossed on the way.
TEST(MpfElementary, FastPathsWithinOneUlpOfMpfrAtEveryPrecision) {
    RandomMpf random(20240611);
    // One borrow serves the whole sweep. A thread cannot hold two at once, so the same object is
    // handed to each call.
    MpConstsBorrow consts;
    const long exp_scales[] = {-40, -3, 0, 3, 9, 19};     // up to about 5e5, below the 1e6 limit
    const long trig_scales[] = {-30, -2, 1, 5, 24, 48};   // up to about 2.8e14, below 1e15
    for (std::uint64_t P = 54; P <= 1024; ++P) {
        for (long scale : exp_scales) {
            Mpfr x = random.draw(P, scale);
            auto got = mp_exp_fast(x.get(), P, consts);
            // The fast path is called directly and a refusal is an error. Going through mp_exp
            // would let MPFR take over silently, and the comparison would then be MPFR against
            // itself.
            ASSERT_TRUE(got) << "exp declined at P=" << P << " scale " << scale;
            ASSERT_TRUE(within_one_ulp(got->get(), mpfr_reference(mpfr_exp, x.get(), P).get()))
                << "exp at P=" << P << " scale " << scale;
        }
        for (long scale : trig_scales) {
            Mpfr x = random.draw(P, scale);
            // The third argument picks the function: 0 for the sine, 1 for the cosine.
            auto s = mp_sin_cos(x.get(), P, 0, consts);
            auto c = mp_sin_cos(x.get(), P, 1, consts);
            ASSERT_TRUE(s && c) << "sin/cos declined at P=" << P << " scale " << scale;
            ASSERT_TRUE(within_one_ulp(s->get(), mpfr_reference(mpfr_sin, x.get(), P).get()))
                << "sin at P=" << P << " scale " << scale;
            ASSERT_TRUE(within_one_ulp(c->get(), mpfr_reference(mpfr_cos, x.get(), P).get()))
                << "cos at P=" << P << " scale " << scale;
        }
    }
}

// Arguments within a hair of a multiple of pi/2 lose their leading bits to the reduction;
// the second, wider reduction must give the sine and cosine their full relative precision.
TEST(MpfElementary, NearMultiplesOfHalfPiKeepFullPrecision) {
    MpConstsBorrow consts;
    for (std::uint64_t P : {54u, 100u, 187u, 200u, 333u, 1024u}) {
        // Even multiples are near multiples of pi, where the sine almost vanishes; odd ones are
        // where the cosine does. Both signs and large multiples are included, since the size of
        // the multiple adds to the bits the reduction uses up.
        for (long multiple : {1L, 2L, 3L, -4L, 7L, 1000L, 1048576L, -123456789L}) {
            // The P-bit value nearest to multiple * pi/2, and its neighbours.
            Mpfr x(static_cast<mpfr_prec_t>(P));
            // With 200 bits to spare, the error of pi and of its product with a multiple of at
            // most 27 bits stays far below the last bit of x.
            Mpfr pi(static_cast<mpfr_prec_t>(P + 200));
            mpfr_const_pi(pi.get(), MPFR_RNDN);
            mpfr_mul_si(pi.get(), pi.get(), multiple, MPFR_RNDN);
            // Halving is where the value gets rounded to P bits, because x is the narrower
            // variable.
            mpfr_div_2ui(x.get(), pi.get(), 1, MPFR_RNDN);
            // Step 0 is the nearest value; the next two steps move upwards, so for a negative
            // multiple they move towards zero. Both functions are checked at each point, the small
            // one and the one close to 1 in magnitude.
            for (int step = 0; step < 3; ++step) {
                for (int which = 0; which < 2; ++which) {
                    auto got = mp_sin_cos(x.get(), P, which, consts);
                    Mpfr want = mpfr_reference(which == 0 ? mpfr_sin : mpfr_cos, x.get(), P);
                    ASSERT_TRUE(got) << "declined: P=" << P << " multiple " << multiple;
                    EXPECT_TRUE(within_one_ulp(got->get(), want.get()))
                        << (which == 0 ? "sin" : "cos") << " P=" << P << " multiple " << multiple << " step " << step;
                }
                mpfr_nextabove(x.get());
            }
        }
    }
}

TEST(MpfElementary, ValuesNearPi) {
    Mpfr pi100 = mp_pi(100);
    Mpfr c = mp_cos(pi100.get(), 100);
    // The 100-bit pi is off by at most 2^-99, so the cosine differs from -1 by about 2^-199 at
    // most. That is far below half an ulp, hence the exact comparison.
    EXPECT_EQ(mpfr_cmp_si(c.get(), -1), 0);  // k = 3: the cosine series, negated
    // sin of the 200-bit value nearest pi is pi - x, about 2^-200: every bit must be right.
    Mpfr pi200 = mp_pi(200);
    MpConstsBorrow consts;
    auto s = mp_sin_cos(pi200.get(), 200, 0, consts);
    ASSERT_TRUE(s);
    // One ulp of pi at 200 bits is 2^-198, so the difference is at most 2^-199. The exponent bound
    // confirms that x really sits next to pi, so that the next check exercises the cancellation.
    EXPECT_LT(mpfr_get_exp(s->get()), -190);
    EXPECT_TRUE(within_one_ulp(s->get(), mpfr_reference(mpfr_sin, pi200.get(), 200).get()));
}

// exp, sin and cos from mpmath 1.2.1 at the same precision (mpf(text) first).
struct MpmathRow {
    // Each result is a hexadecimal integer times a power of two, so no decimal rounding enters the
    // table. In the first row 0x6984a638781a7 * 2^-50 is about 1.6487, which is exp(0.5). The
    // integer can have fewer bits than prec when the low bits of the result are zero.
    std::uint64_t prec;
    const char* x;
    const char* exp_man;
    long exp_exp;
    const char* sin_man;
    long sin_exp;
    const char* cos_man;
    long cos_exp;
};

// The rows mix signs, sizes and precisions, with 202 and 203 bits placed at the boundary of the
// exp paths.
const MpmathRow mpmath_rows[] = {
    {54, "0.5", "0x6984a638781a7", -50, "0x1eaee8744b05f", -50, "0x382a500cb6fa9f", -54},
    {64, "-3.75", "0x302a126a9e1a52bb", -67, "0x124a3af675062169", -61, "-0x690816ca199fdabd", -63},
    {100, "1", "0x56fc2a2c515da54d57ee2b101", -97, "0x35daa91e1219dc0831ba7a427", -98, "0x8a51407da8345c91c2466d977",
     -100},
    {100, "-1", "0x5e2d58d8b3bcdf1abadec7829", -100, "-0x35daa91e1219dc0831ba7a427", -98,
     "0x8a51407da8345c91c2466d977", -100},
    {150, "12.375", "0x73a0da5fde2fedbcd86539c6f792f1d34adeb", -129, "-0x6162818a5372cb60e31d553eaf95ba780d61b", -149,
     "0xfb539add24d7aa1cffa64bc19848b31fd73e9", -148},
    {202, "-0.001", "0x3fef9fcade353b748b90a568fc2610fdcaecec4c6053a3ff54b", -202,
     "-0x10624da5218a61ee1e64829a1fd0957a3904330ab24f7ce7647", -210,
     "0x3ffffde7210ed7dbe23d0c57b2546a1c956c641eef1a2668c69", -202},
    {203, "2.5", "0x6175bf64c782ec7537b0d37a127e539d863a1473efd11221ce1", -199,
     "0x1326af0dcfcab080af632fa7a69d5c960857d18f5452aabe559", -201,
     "-0xcd17bf7c2c5be9587cfaa17e9729477f1f4d1bcfb1dc84151d", -200},
    {256, "100.25", "0x318737226975882aceebd8666ce55152fc97662ef39fa7944937ae80763de5e1", -109,
     "-0x8df804c06e1ae1f63e9f85e3aad02df8223a6d64cdcf0c4b7d4edfa8f5d981f", -253,
     "0x7afb1cae9ac3af3a3cf3c566b80578a2c6c68db6be6f4301f46c98e3711d68b7", -255},
    {512, "-7.5",
     "0x487e6e903cc752620c46ba214b06ff3720d0c077c6511e2be44d713446396956533e574bdba0b25455618459a469005e803562c0229608f94"
     "61ec5932cf0f5d",
     -517,
     "-0xf020c437e5717d2b4fe541c3d8c049ac9b897c9366cb1980cd1c7f892090f9bb6f9a99b9bbd713c4616d5a56b652e6b0f94c0874e2ea6ed"
     "d98cc2fc737e80241",
     -512,
     "0x58bd1799bd70bb04467704338aed2bef722cb3939e8d797e171d383cc65dca0bb0f720f7a0734b9f1e6fdca7296897872f57907c9bd1ecbb"
     "abd18cf47a8ef875",
     -512},
};

TEST(MpfElementary, AgreesWithMpmath) {
    for (const MpmathRow& row : mpmath_rows) {
        // The text is rounded to the row's precision before use, as was done for the table. For
        // -0.001, which has no exact binary form, both sides must start from the same rounded
        // argument or the results would differ for that reason alone.
        Mpfr x = decimal(row.x, row.prec);
        EXPECT_TRUE(within_one_ulp(mp_exp(x.get(), row.prec).get(), binary(row.exp_man, row.exp_exp, row.prec).get()))
            << "exp " << row.x << " at " << row.prec;
        EXPECT_TRUE(within_one_ulp(mp_sin(x.get(), row.prec).get(), binary(row.sin_man, row.sin_exp, row.prec).get()))
            << "sin " << row.x << " at " << row.prec;
        EXPECT_TRUE(within_one_ulp(mp_cos(x.get(), row.prec).get(), binary(row.cos_man, row.cos_exp, row.prec).get()))
            << "cos " << row.x << " at " << row.prec;
    }
}

// Outside the fast paths MPFR answers, special values included.
TEST(MpfElementary, DeclinedCasesGoToMpfr) {
    // The arguments sit right on the limits: 1e6 for exp, 1e15 for sin and cos, and 1025 bits, one
    // more than the sweep above covers.
    Mpfr zero = decimal("0", 100), million = decimal("1e6", 100), minus_inf = decimal("-inf", 100),
         nan = decimal("nan", 100), one = decimal("1", 1025), huge = decimal("1e15", 100);
    MpConstsBorrow consts;
    // Each refusal of the fast path is paired, for most of these arguments, with a call to the
    // full function, which must still deliver the value.
    EXPECT_FALSE(mp_exp_fast(zero.get(), 100, consts));
    EXPECT_EQ(mpfr_cmp_ui(mp_exp(zero.get(), 100, consts).get(), 1), 0);
    EXPECT_FALSE(mp_exp_fast(million.get(), 100, consts));
    EXPECT_FALSE(mp_exp_fast(one.get(), 1025, consts));
    EXPECT_FALSE(mp_exp_fast(minus_inf.get(), 100, consts));
    Mpfr vanished = mp_exp(minus_inf.get(), 100, consts);
    // exp(-inf) must be +0. mpfr_zero_p accepts either zero, so the sign bit is checked
    // separately.
    EXPECT_TRUE(mpfr_zero_p(vanished.get()) && !mpfr_signbit(vanished.get()));
    EXPECT_TRUE(mpfr_nan_p(mp_exp(nan.get(), 100, consts).get()));
    // exp(1e6) is near 2^1442695, well inside MPFR's exponent range, so this is an ordinary finite
    // comparison and not an overflow case.
    EXPECT_TRUE(within_one_ulp(mp_exp(million.get(), 100, consts).get(),
                               mpfr_reference(mpfr_exp, million.get(), 100).get()));

    EXPECT_FALSE(mp_sin_cos(huge.get(), 100, 0, consts));
    EXPECT_FALSE(mp_sin_cos(zero.get(), 100, 1, consts));
    EXPECT_TRUE(mpfr_zero_p(mp_sin(zero.get(), 100, consts).get()));
    EXPECT_EQ(mpfr_cmp_ui(mp_cos(zero.get(), 100, consts).get(), 1), 0);
    EXPECT_TRUE(within_one_ulp(mp_sin(huge.get(), 100, consts).get(), mpfr_reference(mpfr_sin, huge.get(), 100).get()));
}

// ---- the two integer paths ----------------------------------------------------------------

// The same reduced arguments through both paths, at every width the 256-bit type can hold:
// the integers must be identical, not merely close.
TEST(MpfElementary, FixedAndGmpPathsGiveIdenticalIntegers) {
    RandomMpf random(7);
    for (std::uint64_t W = 64; W <= 255; ++W) {
        // The index shortens the arguments in steps of about a tenth of W, so tiny ones are
        // covered too. At W = 100, r goes from 88 bits down to 18 and s from 100 down to 30.
        for (int i = 0; i < 8; ++i) {
            // exp's argument is below ln2/2 / 1024 in magnitude; the sine's below pi/4.
            mpz_class r = random.bits(W - 12 - static_cast<std::uint64_t>(i) * W / 10);
            mpz_class s = random.bits(W - static_cast<std::uint64_t>(i) * W / 10);
            // Negative arguments matter because rounding down and cutting off differ there: -5/2
            // gives -3 one way and -2 the other. A path that mixed up the two would still agree on
            // positive input.
            if (i % 2 == 1) {
                r = -r;
                s = -s;
            }
            // The last argument forces the path. Both get the same integer, which stands for r /
            // 2^W, so no conversion or rounding comes between the two results.
            auto a = exp_series(r, W, FixedPath::Fixed256);
            auto b = exp_series(r, W, FixedPath::BigInt);
            ASSERT_TRUE(a && b) << "W=" << W;
            ASSERT_EQ(*a, *b) << "exp W=" << W << " r=" << r.get_str(16);
            for (bool cosine : {false, true}) {
                auto c = sin_cos_series(s, W, cosine, FixedPath::Fixed256);
                auto d = sin_cos_series(s, W, cosine, FixedPath::BigInt);
                ASSERT_TRUE(c && d) << "W=" << W;
                ASSERT_EQ(*c, *d) << (cosine ? "cos" : "sin") << " W=" << W << " r=" << s.get_str(16);
            }
        }
    }
    // The 256-bit type declines what it cannot hold; GMP goes on.
    mpz_class too_wide;
    // 2^256 needs 257 bits, one too many, although W = 200 is itself acceptable.
    mpz_setbit(too_wide.get_mpz_t(), 256);
    EXPECT_FALSE(sin_cos_series(too_wide, 200, false, FixedPath::Fixed256));
    // Here the argument is tiny and the width is what rules it out; 255 is the largest W in the
    // loop above.
    EXPECT_FALSE(exp_series(mpz_class(1), 256, FixedPath::Fixed256));
    EXPECT_TRUE(exp_series(mpz_class(1), 256, FixedPath::BigInt));
}

// A series that does not end within 399 terms gives nothing (the 256-bit type cannot
// even hold its terms).
TEST(MpfElementary, SeriesGivesUpAfterItsTermLimit) {
    mpz_class big = mpz_class(1) << 72;  // 256 at W = 64: the terms 256^i / i! are still large at i = 399
    // 256^399 is 2^3192 and 399! is about 2^2877, so the last permitted term is still near 2^314,
    // nowhere near the unit of 2^-64. An empty result keeps such a partial sum from being taken
    // for a value.
    EXPECT_FALSE(exp_series(big, 64, FixedPath::BigInt));
    EXPECT_FALSE(exp_series(big, 64, FixedPath::Fixed256));
    EXPECT_FALSE(sin_cos_series(mpz_class(1) << 74, 64, false, FixedPath::BigInt));  // 1024: 1024^799 / 799! is huge
    // The terms 1/i! fall below the unit of 2^-64 at i = 21, since 21! is about 5.1e19 and 2^64
    // about 1.8e19. This shows that the refusals above come from the size of the argument and not
    // from the width.
    EXPECT_TRUE(exp_series(mpz_class(1) << 64, 64, FixedPath::BigInt));  // 1.0: ends early
}

// ---- Fixed256 --------------------------------------------------------------------------

Fixed256 fixed(const char* hex) { return *fixed256_from_bigint(mpz_class(hex, 16)); }

TEST(Fixed256, ProductsRoundTowardNegativeInfinity) {
    const Fixed256 minus_one = fixed("-1"), one = fixed("1");
    auto r = fixed256_mul(minus_one, one, 1);  // floor(-1/2)
    ASSERT_TRUE(r);
    // Cutting off would give 0 here; rounding down gives -1.
    EXPECT_EQ(fixed256_to_bigint(*r), -1);
    EXPECT_EQ(fixed256_to_bigint(*fixed256_mul(one, one, 1)), 0);  // floor(1/2), unsigned zero
    // The sign is a separate flag, so a zero could carry a minus. Products must not produce one.
    EXPECT_FALSE(fixed256_mul(one, one, 1)->negative);
    // Against GMP on wide operands, every sign combination and several shifts.
    RandomMpf random(3);
    // The shifts cover none at all, both sides of 64 and the largest width, 255.
    for (unsigned W : {0u, 1u, 63u, 64u, 65u, 127u, 200u, 255u}) {
        for (int i = 0; i < 50; ++i) {
            // The widths add up to 314 bits whatever i is, moving from lopsided operands to more
            // even ones. Shifts of 0 and 1 therefore mostly leave more than 256 bits, while 63 and
            // above leave 251 at most, so both branches below are reached.
            mpz_class a = random.bits(64 + 3 * static_cast<unsigned>(i)), b = random.bits(250 - 3 * static_cast<unsigned>(i));
            // Signs follow i modulo 2 and modulo 3, so six consecutive rounds contain all four
            // combinations: i = 0 has both positive, 1 both negative, 2 only b negative, 3 only a
            // negative.
            if (i % 2) a = -a;
            if (i % 3) b = -b;
            mpz_class want = a * b;
            // mpz_fdiv_q_2exp rounds down, matching the rule for fixed256_mul; the truncating
            // variant would be one off for inexact negative products.
            mpz_fdiv_q_2exp(want.get_mpz_t(), want.get_mpz_t(), W);
            auto got = fixed256_mul(*fixed256_from_bigint(a), *fixed256_from_bigint(b), W);
            // mpz_sizeinbase ignores the sign, so this measures the magnitude. A product that does
            // not fit must come back empty rather than with its high bits dropped.
            if (mpz_sizeinbase(want.get_mpz_t(), 2) > 256) {
                EXPECT_FALSE(got) << "W=" << W << " i=" << i;
                continue;
            }
            ASSERT_TRUE(got) << "W=" << W << " i=" << i;
            EXPECT_EQ(fixed256_to_bigint(*got), want) << "W=" << W << " i=" << i;
        }
    }
}

TEST(Fixed256, AdditionDivisionAndConversions) {
    struct Case {
        const char *a, *b, *sum;
    };
    // Equal signs add magnitudes; opposite signs subtract the smaller from the larger, which is
    // tried with each sign on the larger one. The last two rows push a carry past 64 bits and a
    // borrow through a long run of zeros.
    const Case sums[] = {
        {"5", "3", "8"},
        {"-5", "-3", "-8"},
        {"5", "-8", "-3"},
        {"-5", "8", "3"},
        {"7", "-7", "0"},
        {"ffffffffffffffff", "1", "10000000000000000"},
        {"10000000000000000000000000000000000000000", "-1", "ffffffffffffffffffffffffffffffffffffffff"},
    };
    for (const Case& c : sums) {
        Fixed256 r = fixed256_add(fixed(c.a), fixed(c.b));
        EXPECT_EQ(fixed256_to_bigint(r), mpz_class(c.sum, 16)) << c.a << " + " << c.b;
        // 7 + (-7) is the row that matters here: a zero sum must not keep the sign of an operand.
        EXPECT_FALSE(r.is_zero() && r.negative);
    }
    Fixed256 q = fixed("-123456789abcdef0123456789abcdef0123456789abcdef");
    // The division works in place and cuts off towards zero, unlike fixed256_mul, which rounds
    // down. The expected value therefore uses mpz_tdiv_q_ui.
    fixed256_div_small(q, 637602);
    mpz_class want("-123456789abcdef0123456789abcdef0123456789abcdef", 16);
    mpz_tdiv_q_ui(want.get_mpz_t(), want.get_mpz_t(), 637602);
    EXPECT_EQ(fixed256_to_bigint(q), want);
    Fixed256 small = fixed("-5");
    // -5/6 becomes 0, where rounding down would give -1, and the minus sign must go with it.
    fixed256_div_small(small, 6);
    EXPECT_TRUE(small.is_zero());
    EXPECT_FALSE(small.negative);

    mpz_class top;
    // 2^255 occupies all 256 bits and must survive the round trip with a minus sign; doubling it
    // needs a 257th bit and is refused.
    mpz_setbit(top.get_mpz_t(), 255);
    EXPECT_EQ(fixed256_to_bigint(*fixed256_from_bigint(-top)), -top);
    EXPECT_FALSE(fixed256_from_bigint(top * 2));
}

// ---- fixed point and mpf ------------------------------------------------------------------

TEST(MpfFixedPoint, ConversionsTruncateAndRoundOnce) {
    struct Case {
        const char* x;
        std::uint64_t W;
        const char* fixed;  // decimal
    };
    const Case cases[] = {
        {"2.75", 0, "2"},  {"-2.75", 0, "-2"}, {"-2.75", 2, "-11"}, {"0.1", 10, "102"},
        {"-0.0", 8, "0"},  {"1e-30", 64, "0"}, {"-3", 100, "-3802951800684688204490109616128"},
    };
    for (const Case& c : cases) {
        // The result is x * 2^W cut off towards zero: -2.75 at W = 0 gives -2, not -3, at W = 2 it
        // is exactly -11, and 0.1 * 1024 = 102.4 gives 102.
        auto v = mpf_to_fixed(decimal(c.x, 100).get(), c.W);
        ASSERT_TRUE(v) << c.x;
        EXPECT_EQ(*v, mpz_class(c.fixed)) << c.x << " at " << c.W;
    }
    // NaN and the infinities have no integer form, so they yield nothing.
    EXPECT_FALSE(mpf_to_fixed(decimal("nan", 100).get(), 10));
    EXPECT_FALSE(mpf_to_fixed(decimal("-inf", 100).get(), 10));

    // S * 2^(n - W), one rounding to nearest even.
    auto half = fixed_to_mpf(mpz_class(3), 1, 0, 64);
    // The arguments are S, W, n and the precision, so this is 3 * 2^(0 - 1).
    EXPECT_EQ(mpfr_cmp_d(half->get(), 1.5), 0);
    auto tie = fixed_to_mpf(mpz_class(0x2e), 4, 3, 4);  // 46/16 * 8 = 23 at 4 bits: 22 or 24, even is 24
    // 23 is 10111 in binary, five bits. The 4-bit neighbours are 1011 and 1100, each times 2, and
    // the even one is 1100.
    EXPECT_EQ(mpfr_cmp_ui(tie->get(), 24), 0);
    auto zero = fixed_to_mpf(mpz_class(0), 100, 5, 60);
    EXPECT_TRUE(zero && mpfr_zero_p(zero->get()));  // not NaN below 64 bits
    // A scale of 2^29 is refused in both directions, once through n and once through W, even
    // though S is just 1.
    EXPECT_FALSE(fixed_to_mpf(mpz_class(1), 0, std::int64_t{1} << 29, 100));
    EXPECT_FALSE(fixed_to_mpf(mpz_class(1), std::uint64_t{1} << 29, 0, 100));

    // INT64_MIN is the delicate factor: its magnitude 2^63 does not fit in a signed 64-bit
    // integer, so it cannot simply be negated first.
    EXPECT_EQ(bigint_mul_i64(mpz_class("123456789012345678901234567890"), INT64_MIN),
              mpz_class("123456789012345678901234567890") * mpz_class("-9223372036854775808"));
    EXPECT_EQ(sgn(bigint_mul_i64(mpz_class(-5), 0)), 0);
}

// ---- constants ------------------------------------------------------------------------------

mpz_class constant_at(int (*f)(mpfr_ptr, mpfr_rnd_t), std::uint64_t bits) {
    // Returns the constant times 2^bits as an integer. Since the constant is rounded to as many
    // significant bits as the scale adds, the scaled value is already whole and the conversion
    // cuts nothing off. For pi, which has two bits before the point, the integer ends in two zero
    // bits.
    Mpfr c(static_cast<mpfr_prec_t>(bits));
    f(c.get(), MPFR_RNDN);
    mpfr_mul_2ui(c.get(), c.get(), bits, MPFR_RNDN);
    mpz_class z;
    mpfr_get_z(z.get_mpz_t(), c.get(), MPFR_RNDZ);
    return z;
}

TEST(MpfConstants, FixedConstantsAreMpfrsConstantsInFixedPoint) {
    MpConstsBorrow consts;
    auto ln2 = fixed_constant(FixedConst::Ln2, 148, consts);
    ASSERT_TRUE(ln2);
    // A constant asked for at 148 bits carries 32 more fraction bits, 180 in total; likewise 300
    // becomes 332 for half pi below.
    EXPECT_EQ(*ln2, constant_at(mpfr_const_log2, 180));
    const std::size_t size = fixed_const_cache_size();
    EXPECT_EQ(*fixed_constant(FixedConst::Ln2, 148, consts), *ln2);
    EXPECT_EQ(fixed_const_cache_size(), size);  // answered from the cache

    auto half_pi = fixed_constant(FixedConst::HalfPi, 300, consts);
    auto wide = fixed_constant(FixedConst::HalfPiWide, 300, consts);
    mpz_class want = constant_at(mpfr_const_pi, 332);
    // Halving pi * 2^332 gives pi/2 with the same number of fraction bits, and it is exact because
    // the integer ends in two zero bits.
    mpz_fdiv_q_2exp(want.get_mpz_t(), want.get_mpz_t(), 1);
    EXPECT_EQ(*half_pi, want);
    mpz_class wide_down = *wide >> 64;  // 64 more fraction bits; each pi was rounded on its own
    EXPECT_LE(abs(wide_down - *half_pi), 1);
    // pi/2 is about 1.57, one bit before the point, followed by 300 + 96 fraction bits.
    EXPECT_EQ(mpz_sizeinbase(wide->get_mpz_t(), 2), 300u + 96u + 1u);
}

TEST(MpfConstants, SixtyFifthKeyEmptiesTheCache) {
    // On a thread of its own, so the cache starts empty whatever ran before.
    std::vector<std::size_t> sizes;
    std::thread([&] {
        MpConstsBorrow consts;
        // Thirty-two precisions times two kinds make 64 distinct keys, exactly what the cache
        // holds before it is emptied.
        for (std::uint64_t p = 100; p < 132; ++p) {
            fixed_constant(FixedConst::Ln2, p, consts);
            fixed_constant(FixedConst::HalfPi, p, consts);
        }
        sizes.push_back(fixed_const_cache_size());
        fixed_constant(FixedConst::Ln2, 100, consts);  // a key it holds: no change
        sizes.push_back(fixed_const_cache_size());
        fixed_constant(FixedConst::HalfPiWide, 100, consts);  // the 65th key
        sizes.push_back(fixed_const_cache_size());
    }).join();
    // The sizes read: full, unchanged after a hit, then just the new key. The cache is cleared as
    // a whole before the 65th entry goes in. The vector is read after join, once the thread has
    // finished writing it.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{64, 64, 1}));
}

TEST(MpfConstants, EachThreadHasItsOwnCaches) {
    MpConstsBorrow consts;
    // Puts at least one entry into this thread's cache, so that a count of zero in the other
    // thread proves separation.
    fixed_constant(FixedConst::Ln2, 77, consts);
    ASSERT_GE(fixed_const_cache_size(), 1u);
    // Starts at a value the check rejects, so a thread that never stored its count could not pass
    // for an empty cache.
    std::size_t other = 99;
    bool pi_ok = false;
    std::thread([&] {
        other = fixed_const_cache_size();
        Mpfr pi = mp_pi(100);
        // The second mp_pi call must repeat the first exactly. MPFR's exponent 2 means a value in
        // [2, 4), a rough check that it is pi.
        pi_ok = mpfr_cmp(pi.get(), mp_pi(100).get()) == 0 && mpfr_get_exp(pi.get()) == 2;
    }).join();
    EXPECT_EQ(other, 0u);
    EXPECT_TRUE(pi_ok);
}

TEST(MpfConstants, NestedBorrowStopsTheComputation) {
    // The inner constructor throws, so its destructor does not run; unwinding destroys outer, and
    // that alone has to give the constants back.
    EXPECT_THROW(
        {
            MpConstsBorrow outer;
            MpConstsBorrow inner;
        },
        AbnormalStop);
    MpConstsBorrow again;  // the failed borrow left nothing behind
}

TEST(MpfConstants, PiAndEMatchMpmath) {
    // Both constants must match bit for bit; no ulp of tolerance is allowed here.
    EXPECT_TRUE(mpfr_equal_p(mp_pi(100).get(), binary("0x1921fb54442d18469898cc517", -95, 100).get()));
    EXPECT_TRUE(mpfr_equal_p(mp_e(100).get(), binary("0x56fc2a2c515da54d57ee2b101", -97, 100).get()));
    EXPECT_EQ(mp_pi(1000).precision(), 1000);
}

TEST(MpfConstants, IntegersAndPowers) {
    // Within 64 bits exact, whatever the precision asked for; beyond, rounded once to p.
    struct Case {
        const char* n;
        std::uint64_t p;
        const char* value;
    };
    // In the first row, rounding 2^63 - 1 to 54 bits would give 2^63, so the exact result shows
    // that p is not applied there. For the ties, 64-bit values just above 2^65 are 4 apart: 2^65 +
    // 2 lies midway between +0 and +4, and 2^65 + 6 between +4 and +8, with the even mantissa at
    // +0 and +8.
    const Case cases[] = {
        {"9223372036854775807", 54, "9223372036854775807"},
        {"-9223372036854775808", 54, "-9223372036854775808"},
        {"9223372036854775808", 54, "9223372036854775808"},
        {"18446744073709551617", 54, "18446744073709551616"},         // 2^64 + 1: down to 2^64
        {"36893488147419103234", 64, "36893488147419103232"},         // 2^65 + 2: a tie at 64 bits, to even
        {"36893488147419103238", 64, "36893488147419103240"},         // 2^65 + 6: a tie, up to even
    };
    for (const Case& c : cases) {
        Mpfr v = bigint_to_mpf(mpz_class(c.n), c.p);
        mpz_class z;
        // The values are whole numbers, so reading them back as integers is exact and adds no
        // rounding of its own.
        mpfr_get_z(z.get_mpz_t(), v.get(), MPFR_RNDN);
        EXPECT_EQ(z, mpz_class(c.value)) << c.n;
    }
    Mpfr two = decimal("2", 100), half = decimal("0.5", 100);
    EXPECT_TRUE(mpfr_equal_p(mp_pow(two.get(), half.get(), 100).get(),
                             binary("0xb504f333f9de6484597d89b37", -99, 100).get()));  // mpmath's 2**0.5
}

// ---- mp_function ----------------------------------------------------------------------------

TEST(MpfFunction, FailureCodesAndSpecialValues) {
    struct Case {
        ExprFunction f;
        const char* x;
        // When this is set, the code is compared and the value is ignored.
        std::optional<MpfFailure> failure;
        const char* value;  // decimal text of the exact result when there is one
    };
    // The sign of zero matters for the logarithm: log(0) is -inf, a valid value, while log(-0) is
    // NotReal. A NaN argument is no failure either and comes out as NaN. asin(1) has no short
    // decimal form, so only its success is checked.
    const Case cases[] = {
        {ExprFunction::Csc, "0", MpfFailure::ZeroDivision, nullptr},
        {ExprFunction::Cot, "-0", MpfFailure::ZeroDivision, nullptr},
        {ExprFunction::Asin, "2", MpfFailure::NotReal, nullptr},
        {ExprFunction::Acos, "-1.5", MpfFailure::NotReal, nullptr},
        {ExprFunction::Asin, "inf", MpfFailure::NotReal, nullptr},
        {ExprFunction::Acos, "nan", std::nullopt, "nan"},
        {ExprFunction::Asin, "1", std::nullopt, nullptr},
        {ExprFunction::Log, "-1", MpfFailure::NotReal, nullptr},
        {ExprFunction::Log, "-0", MpfFailure::NotReal, nullptr},
        {ExprFunction::Log, "-inf", MpfFailure::NotReal, nullptr},
        {ExprFunction::Log, "0", std::nullopt, "-inf"},
        {ExprFunction::Log, "inf", std::nullopt, "inf"},
        {ExprFunction::Log, "nan", std::nullopt, "nan"},
        {ExprFunction::Log, "1", std::nullopt, "0"},
        {ExprFunction::Abs, "-inf", std::nullopt, "inf"},
        {ExprFunction::Abs, "-2.5", std::nullopt, "2.5"},
        {ExprFunction::Sec, "0", std::nullopt, "1"},
        {ExprFunction::Exp, "0", std::nullopt, "1"},
        {ExprFunction::Tanh, "inf", std::nullopt, "1"},
    };
    for (const Case& c : cases) {
        Mpfr x = decimal(c.x, 100);
        auto r = mp_function(c.f, x.get(), 100);
        const std::string label = std::string(expr_function_name(c.f)) + "(" + c.x + ")";
        if (c.failure) {
            ASSERT_FALSE(r) << label;
            EXPECT_EQ(r.error(), *c.failure) << label;
            // A failed result holds no value, so the checks below must not read it.
            continue;
        }
        ASSERT_TRUE(r) << label;
        if (!c.value) continue;
        Mpfr want = decimal(c.value, 100);
        // NaN compares unequal to everything, itself included, so it needs its own test.
        if (std::string(c.value) == "nan") EXPECT_TRUE(mpfr_nan_p(r->get())) << label;
        else EXPECT_TRUE(mpfr_equal_p(r->get(), want.get())) << label;
    }
}

// The ordinary values: mpmath's at 100 bits for a few, MPFR's for all fifteen.
TEST(MpfFunction, ValuesAgreeWithReferences) {
    Mpfr x = decimal("0.7", 100);
    struct Known {
        ExprFunction f;
        const char* man;
        long exp;
    };
    const Known mpmath_values[] = {
        {ExprFunction::Atan, "0x4e2c44b5ef52b5e1ad64afe6b", -99},
        {ExprFunction::Tan, "0xd7a03617e3c572a694d5b8f95", -100},
        {ExprFunction::Sec, "0x29d6b4cd2d0f9bcb96551ca61", -97},
    };
    for (const Known& k : mpmath_values)
        EXPECT_TRUE(within_one_ulp(mp_function(k.f, x.get(), 100)->get(), binary(k.man, k.exp, 100).get()))
            << expr_function_name(k.f);

    using Fn = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
    const std::pair<ExprFunction, Fn> direct[] = {
        {ExprFunction::Sin, mpfr_sin},   {ExprFunction::Cos, mpfr_cos},   {ExprFunction::Tan, mpfr_tan},
        {ExprFunction::Sec, mpfr_sec},   {ExprFunction::Csc, mpfr_csc},   {ExprFunction::Cot, mpfr_cot},
        {ExprFunction::Asin, mpfr_asin}, {ExprFunction::Acos, mpfr_acos}, {ExprFunction::Atan, mpfr_atan},
        {ExprFunction::Sinh, mpfr_sinh}, {ExprFunction::Cosh, mpfr_cosh}, {ExprFunction::Tanh, mpfr_tanh},
        {ExprFunction::Exp, mpfr_exp},   {ExprFunction::Log, mpfr_log},
    };
    for (std::uint64_t p : {60u, 100u, 400u}) {
        // A negative argument brings in the sign handling of the odd functions, and it lies within
        // the domain of asin and acos.
        Mpfr y = decimal("-0.3", p);
        for (auto [f, reference] : direct) {
            // The logarithm of -0.3 is not real, so it gets 0.7 instead. That value stays at 100
            // bits for each p, which does no harm because the function and its reference receive
            // the same argument.
            Mpfr& arg = f == ExprFunction::Log ? x : y;
            auto got = mp_function(f, arg.get(), p);
            ASSERT_TRUE(got) << expr_function_name(f);
            // sec, csc and cot divide rounded values: a second rounding.
            const bool quotient = f == ExprFunction::Sec || f == ExprFunction::Csc || f == ExprFunction::Cot;
            EXPECT_TRUE(within_ulps(got->get(), mpfr_reference(reference, arg.get(), p).get(), quotient ? 2 : 1))
                << expr_function_name(f) << " at " << p;
        }
    }
}

}  // namespace
}  // namespace vel

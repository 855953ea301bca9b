// E1 at 53 bits of working precision, in double-double arithmetic.
//
// At 53 bits e1 delivers E1(x) rounded to 64 bits and then to a double. The multi-precision
// series needs up to 190 bits and 130 terms near x = 20, some fifteen microseconds, and a
// procedure that tabulates E1 calls it thousands of times. Here E1 is computed to about
// 2^-90 with double-double numbers: the series below 1, Chebyshev expansions of x e^x E1(x)
// on the octaves from 1 to 32, the continued fraction above. The double is then read off
// the double-double value by the same two roundings. When the value lies so close to a
// 64-bit rounding boundary that 2^-80 could move it across, the caller computes it again
// on multi-precision floats, so the answer is always the one the multi-precision path gives.
//
// Tables: mpmath 1.2.1 at 60 digits. The Chebyshev coefficients of h(x) = x e^x E1(x) on
// [a, 2a], in u = 2x/a - 3, from 96 Chebyshev nodes (c_j = 2/N sum h(x_k) cos(j theta_k),
// c_0 halved), each split into a double and the double of the rest; 35 terms leave less
// than 2^-92.
#include "lib/mpmath.hpp"
#include "num/num.hpp"

#include <cmath>
#include <cstdint>

namespace vel {

namespace {

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
struct DD {
    double hi, lo;
};

// Every helper is inlined into the two clones of e1_double_double, so that in the clone for
// processors with FMA std::fma is one instruction; elsewhere it is the C library's, which
// rounds the same way.
[[gnu::always_inline]] inline DD two_sum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// |a| >= |b| (or a zero).
[[gnu::always_inline]] inline DD fast_two_sum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// The exact product: the fused multiply-add gives the rounding error of a * b.
[[gnu::always_inline]] inline DD two_prod(double a, double b) {
    const double p = a * b;
    return {p, std::fma(a, b, -p)};
}

[[gnu::always_inline]] inline DD add(DD a, DD b) {
    DD s = two_sum(a.hi, b.hi);
    const DD t = two_sum(a.lo, b.lo);
    s = fast_two_sum(s.hi, s.lo + t.hi);
    return fast_two_sum(s.hi, s.lo + t.lo);
}

[[gnu::always_inline]] inline DD add(DD a, double b) {
    const DD s = two_sum(a.hi, b);
    return fast_two_sum(s.hi, s.lo + a.lo);
}

[[gnu::always_inline]] inline DD neg(DD a) { return {-a.hi, -a.lo}; }

[[gnu::always_inline]] inline DD mul(DD a, DD b) {
    const DD p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

[[gnu::always_inline]] inline DD mul(DD a, double b) {
    const DD p = two_prod(a.hi, b);
    return fast_two_sum(p.hi, p.lo + a.lo * b);
}

[[gnu::always_inline]] inline DD div(DD a, double b) {
    const double q1 = a.hi / b;
    const DD p = two_prod(q1, b);
    const DD s = two_sum(a.hi, -p.hi);
    const double q2 = (s.hi + ((s.lo - p.lo) + a.lo)) / b;
    return fast_two_sum(q1, q2);
}

[[gnu::always_inline]] inline DD div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    const DD r = add(a, neg(mul(b, q1)));
    const double q2 = r.hi / b.hi;
    const DD r2 = add(r, neg(mul(b, q2)));
    const double q3 = r2.hi / b.hi;
    return add(fast_two_sum(q1, q2), q3);
}

[[gnu::always_inline]] inline DD scale(DD a, int k) { return {std::ldexp(a.hi, k), std::ldexp(a.lo, k)}; }
[[gnu::always_inline]] inline DD times(DD a, double power_of_two) { return {a.hi * power_of_two, a.lo * power_of_two}; }

// ln 2 = L1 + L2 + L3 with L1 short enough that k L1 is exact for |k| < 2^12.
constexpr double ln2_1 = 0x1.62e42fefa4000p-1;
constexpr double ln2_2 = -0x1.8432a1b0e2634p-43;
constexpr double ln2_3 = 0x1.f97b57a079a19p-103;
constexpr double inv_ln2 = 0x1.71547652b82fep+0;
constexpr DD euler_gamma = {0x1.2788cfc6fb619p-1, -0x1.6cb90701fbfabp-58};

// 1/k! for k = 0..9.
constexpr DD inverse_factorial[10] = {
    {0x1p+0, 0.0},
    {0x1p+0, 0.0},
    {0x1p-1, 0.0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},
};

// e^x = m 2^k for |x| < 2^11: x - k ln 2 in three parts, divided by 2^8, a Taylor
// polynomial of degree 9 for e^s - 1 (its remainder is below 2^-117), squared back eight
// times in the form (e^s - 1)(e^s + 1) so that the small part keeps its digits.
struct Scaled {
    DD m;
    int k;
};
[[gnu::always_inline]] inline Scaled exp_dd(double x) {
    const double kf = std::nearbyint(x * inv_ln2);
    DD r = two_sum(x - kf * ln2_1, 0.0);  // exact: k L1 is exact and close to x
    r = add(r, neg(two_prod(kf, ln2_2)));
    r = add(r, -kf * ln2_3);
    const DD s = times(r, 0x1p-8);
    // |s| < 2^-9.5: the terms from s^5/5! on are below 2^-55, so doubles carry them.
    double tail = inverse_factorial[9].hi;
    for (int i = 8; i >= 5; --i) tail = tail * s.hi + inverse_factorial[i].hi;
    DD p = add(mul(DD{tail, 0.0}, s), inverse_factorial[4]);
    for (int i = 3; i >= 1; --i) p = add(mul(p, s), inverse_factorial[i]);
    DD em1 = mul(p, s);
    for (int i = 0; i < 8; ++i) em1 = mul(em1, add(em1, 2.0));
    return {add(em1, 1.0), static_cast<int>(kf)};
}

// ln x for a normal x: the kernel's logarithm corrected by one step of Newton's method.
[[gnu::always_inline]] inline DD log_dd(double x) {
    const double l0 = log_f64(x);
    const Scaled e = exp_dd(-l0);
    const DD d = add(scale(mul(e.m, x), e.k), -1.0);  // x e^-l0 - 1, of the order of 2^-52
    return add(DD{l0, 0.0}, add(d, -0.5 * d.hi * d.hi));
}

constexpr DD chebyshev[5][35] = {
    {
        {0x1.5501c2657af39p-1, 0x1.0aac0802e531cp-56}, {0x1.ff63518931b0ep-5, -0x1.9f1650a69f07fp-61}, {-0x1.a60ccb13a0c0dp-8, -0x1.2322453064816p-62},
        {0x1.78dd1c98d11f9p-11, -0x1.56c962e629667p-66}, {-0x1.6612f0758cc8bp-14, -0x1.45e54d8a4b958p-70}, {0x1.654ce56635b42p-17, -0x1.9b49848230ea7p-71},
        {-0x1.72afa7f013b78p-20, 0x1.8cc0f7784ce36p-76}, {0x1.8ccf8475391b9p-23, 0x1.3e2de6bd32724p-78}, {-0x1.b3c2dd6ca0099p-26, -0x1.8ad03865f7bccp-80},
        {0x1.e8bc08b6d9fa8p-29, -0x1.71afec7715fb3p-83}, {-0x1.16f3d30d72342p-31, -0x1.bee462b57ddf0p-86}, {0x1.43397b8eb60f0p-34, 0x1.4cd1652fd5de2p-88},
        {-0x1.7b575132be227p-37, -0x1.8188937b28181p-91}, {0x1.c2253e9ccb420p-40, -0x1.f05d79da512fbp-94}, {-0x1.0daae4e7af1c6p-42, 0x1.5ca05986156cap-97},
        {0x1.45d838cbb35d6p-45, -0x1.daf925154a200p-101}, {-0x1.8caf876cf40d3p-48, 0x1.05e4806393b8dp-103}, {0x1.e629b82dcca8ap-51, 0x1.66a405f804ed9p-107},
        {-0x1.2bb3109014346p-53, 0x1.f364f612dcff9p-108}, {0x1.7380aa83e0a74p-56, -0x1.907c0d92ba639p-110}, {-0x1.cec341e448917p-59, 0x1.249e06f9c7233p-115},
        {0x1.2180e818217c5p-61, -0x1.d64f190ddc336p-115}, {-0x1.6bb2c66d06dddp-64, 0x1.d549158d706a5p-118}, {0x1.ca9c5846d9926p-67, 0x1.109c2848fff6dp-121},
        {-0x1.22231ff5c64f6p-69, 0x1.56b280d5265fep-126}, {0x1.7044be9fe74f2p-72, 0x1.45e1739e96dc1p-126}, {-0x1.d4cf20064cd28p-75, -0x1.008ec8a620f69p-130},
        {0x1.2b35de799ab12p-77, 0x1.e4036e6638c91p-131}, {-0x1.7ee65a8697aa7p-80, -0x1.9c3ab5ced2018p-134}, {0x1.eb277cade3bf9p-83, -0x1.499416aa6d5b2p-137},
        {-0x1.3bb3f2ff8d698p-85, 0x1.b1600e70e7bbbp-139}, {0x1.96b1830bd8ba0p-88, 0x1.eae6cf7b738aap-145}, {-0x1.0676a39c026c4p-90, -0x1.81a1f16b60902p-144},
        {0x1.5362c96130d76p-93, -0x1.475a0956cded5p-147}, {-0x1.b79be065a7559p-96, 0x1.bc00e1ad4d4c0p-150},
    },
    {
        {0x1.8f7b147bb6795p-1, 0x1.8fd8e785366a1p-55}, {0x1.9e5815c2bb05bp-5, -0x1.ceb02e27c3396p-59}, {-0x1.90aca6d3d4975p-8, 0x1.c0d5b1bd96598p-64},
        {0x1.93a1a58bbebd1p-11, 0x1.14af225a8f661p-66}, {-0x1.a4ab67c54d696p-14, 0x1.86ea821769a17p-71}, {0x1.c30785fdaf268p-17, 0x1.25be45fd3796fp-71},
        {-0x1.ef352d6015cf1p-20, 0x1.1a4129ea7b01cp-74}, {0x1.155d9d5b18628p-22, -0x1.15c1345388849p-77}, {-0x1.3c0df3a614514p-25, -0x1.621924a1aea23p-79},
        {0x1.6d73b15f98f4dp-28, -0x1.12f6d9d2e5f90p-82}, {-0x1.abf3d197bea36p-31, -0x1.ab76933ac7d5ap-85}, {0x1.fab2627039b3ap-34, 0x1.996190561c8f4p-88},
        {-0x1.2ee12d0b93532p-36, 0x1.d083f1bd94230p-91}, {0x1.6d32e9928e10ap-39, -0x1.33ae417311cb8p-93}, {-0x1.bbb16c1c2ff68p-42, -0x1.685855f610801p-96},
        {0x1.0f5ca024b7387p-44, -0x1.0cffaf5490c63p-101}, {-0x1.4df486421dda9p-47, -0x1.053b790e4abe1p-102}, {0x1.9d4026a02ce85p-50, 0x1.d8118558b6e25p-104},
        {-0x1.00f6becfae735p-52, -0x1.48110cd5f65e1p-107}, {0x1.4104c19cfb0a3p-55, 0x1.96edd3d1f7d75p-109}, {-0x1.92b4d85af8b3dp-58, -0x1.def528964dfe0p-112},
        {0x1.fb1b042044735p-61, 0x1.e5254def6a7e2p-115}, {-0x1.406772ef33cf3p-63, 0x1.9296c733de24fp-117}, {0x1.96311336cbff5p-66, 0x1.c796af9af957fp-120},
        {-0x1.023ef0fce33fep-68, -0x1.25a119af7d7eep-122}, {0x1.4948fc6ab5ce5p-71, -0x1.2711fa23ec944p-126}, {-0x1.a4f3fd65eddebp-74, 0x1.0faca9c82e3bep-128},
        {0x1.0db84c9f41737p-76, 0x1.65f4cd69b6c17p-130}, {-0x1.5a6b563fbb6d4p-79, -0x1.677405610254cp-133}, {0x1.bddef6520a490p-82, -0x1.820aa8732689ap-136},
        {-0x1.1f81c554e7a63p-84, -0x1.3311e7e1727d1p-141}, {0x1.737950dcf3680p-87, -0x1.c18ac75a261b8p-144}, {-0x1.e0cf0dc1b1677p-90, -0x1.5e15f9d59dc46p-148},
        {0x1.37addee8164e4p-92, 0x1.5df3b9d09e00dp-146}, {-0x1.94b86a055145ap-95, 0x1.54a635ea9f95bp-151},
    },
    {
        {0x1.bbcdd7f8cf1a3p-1, -0x1.28f5135d4f72ep-56}, {0x1.24b237e2436f8p-5, 0x1.2599ce71fd605p-60}, {-0x1.40dbfbd74f9cdp-8, -0x1.a990dec911772p-63},
        {0x1.66576707d2b6ap-11, 0x1.8a201857889a6p-65}, {-0x1.96bfdd933d12ep-14, -0x1.d84e6bbe971aap-68}, {0x1.d44c4283a0774p-17, 0x1.c4a12230e952ep-71},
        {-0x1.10f65a28e9a92p-19, -0x1.b60cf389e2aecp-73}, {0x1.41bab7e3a9e86p-22, 0x1.5d04723146aa5p-77}, {-0x1.7eec960b0bfa8p-25, 0x1.d4fa96950105ap-80},
        {0x1.cbbb49e5fd489p-28, -0x1.52e85a1a0223ap-82}, {-0x1.161f7e84bc6f7p-30, 0x1.62b6786801defp-84}, {0x1.52dd8e71af1a7p-33, 0x1.87db65cf30d1cp-88},
        {-0x1.9f7a7d425c9bfp-36, -0x1.2bb432596db1ep-90}, {0x1.00292bf954819p-38, 0x1.9752b7aa08a7ep-93}, {-0x1.3d8213333a81cp-41, 0x1.1c6c2cbc0bff2p-100},
        {0x1.8b68f4f665cfcp-44, 0x1.6db8ae7038be4p-99}, {-0x1.ee8ef8744ca48p-47, -0x1.f05a199cdef62p-101}, {0x1.3683a70fc2a92p-49, 0x1.13037083c87d6p-105},
        {-0x1.8759253cd4918p-52, 0x1.c1bf5fbbf1584p-107}, {0x1.eee4cf827fba8p-55, 0x1.28f197313a49fp-109}, {-0x1.39e6069b651f1p-57, -0x1.5eeb5d8dd36adp-111},
        {0x1.8f5aaab8b9b9fp-60, 0x1.0e3ef00d59a91p-114}, {-0x1.fd73306a284ccp-63, -0x1.37b2cbde066cap-117}, {0x1.45c500ce902c9p-65, -0x1.68237903a98d3p-119},
        {-0x1.a19cdf5f5b186p-68, 0x1.db5819565f572p-122}, {0x1.0c44460e470d6p-70, 0x1.bbe8dfdad1009p-125}, {-0x1.595feb8352e2ap-73, 0x1.4628c2627fd79p-127},
        {0x1.bd83919305d27p-76, -0x1.9de49603d4044p-130}, {-0x1.1fdf53b6275c3p-78, 0x1.f727d9700e76cp-132}, {0x1.74aadf64648dcp-81, 0x1.9e5a16bc87484p-135},
        {-0x1.e33b058785ff6p-84, 0x1.cb15a85d97419p-140}, {0x1.39c8a82044f6bp-86, -0x1.62f86a14380e4p-142}, {-0x1.981b8eea03774p-89, 0x1.118778c2a76f7p-144},
        {0x1.09c3506de5233p-91, 0x1.76b8af41133e9p-145}, {-0x1.5a97bd9a5c0e2p-94, -0x1.d85f5a49b0defp-148},
    },
    {
        {0x1.d9688df53b58bp-1, -0x1.ec4c8c81f10c9p-58}, {0x1.6f6da88239afap-6, -0x1.24471fcd49659p-60}, {-0x1.b8d521cff7e48p-9, 0x1.c1ab3979cbbf7p-65},
        {0x1.0a65a5dea46dfp-11, -0x1.89b10bbe08dd3p-70}, {-0x1.441fbf7ee6b63p-14, -0x1.4bdb8e9ae7e38p-68}, {0x1.8cc3c2bd652fbp-17, -0x1.8caae50cd4bd3p-75},
        {-0x1.e86415e32b5dbp-20, -0x1.2533e059de894p-74}, {0x1.2e1f56aff20ebp-22, -0x1.c68a83bdc0617p-76}, {-0x1.778ad97b04a98p-25, -0x1.1cb093cddf209p-81},
        {0x1.d4d190b8702c8p-28, 0x1.26ac03200e45cp-82}, {-0x1.25cbeb7c95fb1p-30, -0x1.902e4fd6650aap-84}, {0x1.7195fe501d80ep-33, -0x1.ecc053a4b75f6p-88},
        {-0x1.d2839eeb282b6p-36, 0x1.b6451b367c08bp-90}, {0x1.275da653de5c5p-38, 0x1.1dc1f1b7821eep-92}, {-0x1.771e046fea470p-41, -0x1.036969f8435efp-98},
        {0x1.ddb738d6c2f15p-44, -0x1.4e9a78f26180dp-100}, {-0x1.30f8d00d5d6b3p-46, 0x1.9e0d021dae28ep-100}, {0x1.865364edcd582p-49, 0x1.31797afb5f5fep-103},
        {-0x1.f4b3052c64b1ap-52, 0x1.c0a4e95985c79p-108}, {0x1.41d343db3712fp-54, 0x1.c197bdada4eeep-108}, {-0x1.9e894879e4252p-57, -0x1.b4369cc6c2ba1p-113},
        {0x1.0b7b6437a90b9p-59, -0x1.893f58e3e79f3p-113}, {-0x1.59cdee9ab7028p-62, -0x1.524281a8db87ap-116}, {0x1.bfd0944cb953dp-65, 0x1.0fcd88e9f2c6ep-119},
        {-0x1.226bff630d765p-67, -0x1.065a07dd66833p-121}, {0x1.794405053d08ap-70, -0x1.c0bff4bf1970ap-126}, {-0x1.eac85980a283bp-73, -0x1.356f9838f4570p-130},
        {0x1.3faa07c4ad73cp-75, 0x1.b034958ddb56cp-129}, {-0x1.a0f56c95cab8ap-78, 0x1.4ed44032c301ep-132}, {0x1.104517a3095c2p-80, 0x1.a0fa4b7a8dc27p-134},
        {-0x1.63ffc175cb51ep-83, -0x1.80c69ae625dedp-137}, {0x1.d20069f50d7fap-86, -0x1.46ba9316aca0fp-142}, {-0x1.31536e830e222p-88, 0x1.33f0deeb507d6p-144},
        {0x1.908374f41dbfbp-91, 0x1.d764c33886d14p-145}, {-0x1.06f288fb1d56ap-93, -0x1.86b212ae62d0cp-148},
    },
    {
        {0x1.eb3b200bf24bfp-1, -0x1.f852d9ddc8394p-55}, {0x1.a5ba2a629d1d4p-7, -0x1.93ff10004e747p-61}, {-0x1.0c528e4e8a55fp-9, 0x1.683ac2e576b6cp-63},
        {0x1.564c090d02f7dp-12, 0x1.cce282cf024e9p-67}, {-0x1.b5b2f71c425d0p-15, -0x1.fc2760b0a245cp-69}, {0x1.18782dbae0060p-17, -0x1.733c600af61e1p-72},
        {-0x1.68320f5d17e89p-20, 0x1.e39aaabe99d84p-74}, {0x1.cf810de31549ap-23, -0x1.5b8bb32d39fe5p-77}, {-0x1.2ac83e5119c81p-25, -0x1.50fc8eb63599ep-79},
        {0x1.81e2b3ab545b5p-28, -0x1.94ba584f8b427p-83}, {-0x1.f3393114890cap-31, 0x1.971b867b15e08p-85}, {0x1.43713857f6b74p-33, -0x1.176836048a039p-88},
        {-0x1.a3bfadb93f601p-36, -0x1.621adee8f04a7p-90}, {0x1.10c28d29c486ep-38, 0x1.3045740b8e8fdp-92}, {-0x1.62fa25dc70e9bp-41, 0x1.df927d1450a8bp-95},
        {0x1.ce958334173ecp-44, -0x1.e9645bbc90bd6p-98}, {-0x1.2dc8852b281a6p-46, 0x1.fc067f0d687b1p-100}, {0x1.8a3ad53f2ca06p-49, -0x1.515a5ba2145a5p-103},
        {-0x1.01caeb8b9b825p-51, 0x1.d1d785eb9b925p-105}, {0x1.518496cabe3e8p-54, 0x1.3b300d8af0d7ap-110}, {-0x1.ba5cc23f481cap-57, 0x1.fa5806d055979p-111},
        {0x1.222dbb3c4bc60p-59, 0x1.77691a14b0ceap-117}, {-0x1.7d11091b8471cp-62, 0x1.b57e8dbef29abp-116}, {0x1.f4e2641dbacadp-65, 0x1.e3f0b80092389p-119},
        {-0x1.497af4e55d4cap-67, 0x1.6f81aedd4252ap-121}, {0x1.b1d50d5307498p-70, 0x1.2dc733231d91ep-127}, {-0x1.1dd9f8b6a7d3cp-72, 0x1.d0b518a90c698p-126},
        {0x1.78fde1288e088p-75, 0x1.a86befab317edp-129}, {-0x1.f191ae7fc7ff9p-78, 0x1.77da389ae9e31p-133}, {0x1.4898bcec77af3p-80, -0x1.a8618ed032f2ep-135},
        {-0x1.b251de6e224b8p-83, 0x1.6a33f03d5ed78p-139}, {0x1.1f399601b7a4ap-85, 0x1.8bc62e78cce76p-139}, {-0x1.7c2560d71cc1ap-88, 0x1.657a72c63b3ecp-142},
        {0x1.f772b93c4bee9p-91, 0x1.392653722d9d4p-145}, {-0x1.4d93a8194f62ep-93, 0x1.7295f5d35cb1bp-148},
    },
};

// E1(x) as m 2^k.
[[gnu::always_inline]] inline Scaled e1_dd(double x) {
    if (x < 1.0) {
        // E1(x) = -gamma - ln x - S with S = sum (-x)^k / (k k!); its terms fall below
        // 2^-100 of the sum within 30 terms. Once they are below 2^-48 of it, doubles carry
        // them.
        DD t{1.0, 0.0}, s{0.0, 0.0};
        int k = 1;
        for (; k <= 40; ++k) {
            t = div(mul(t, -x), static_cast<double>(k));
            const DD u = div(t, static_cast<double>(k));
            s = add(s, u);
            if (std::fabs(u.hi) < std::fabs(s.hi) * 0x1p-48) break;
        }
        double small_t = t.hi, small_sum = 0.0;
        for (++k; k <= 40; ++k) {
            small_t = small_t * -x / k;
            const double u = small_t / k;
            small_sum += u;
            if (std::fabs(u) < std::fabs(s.hi) * 0x1p-100) break;
        }
        s = add(s, small_sum);
        return {add(neg(add(euler_gamma, log_dd(x))), neg(s)), 0};
    }
    const Scaled e = exp_dd(-x);
    if (x < 32.0) {
        // h(x) = x e^x E1(x) by Clenshaw's recurrence on its octave.
        int j = 0;
        double a = 1.0;
        while (x >= 2.0 * a) {
            ++j;
            a *= 2.0;
        }
        const DD* c = chebyshev[j];
        const double u = x * (2.0 / a) - 3.0;  // exact: a power of two, then Sterbenz
        // From degree 17 on every coefficient is below 2^-48: that part of the recurrence
        // needs no more than doubles to stay within 2^-95.
        double t1 = 0.0, t2 = 0.0;
        for (int i = 34; i >= 17; --i) {
            const double t0 = (2.0 * u * t1 - t2) + c[i].hi;
            t2 = t1;
            t1 = t0;
        }
        DD b1{t1, 0.0}, b2{t2, 0.0};
        for (int i = 16; i >= 1; --i) {
            const DD b0 = add(add(mul(b1, 2.0 * u), neg(b2)), c[i]);
            b2 = b1;
            b1 = b0;
        }
        const DD h = add(add(mul(b1, u), neg(b2)), c[0]);
        return {div(mul(h, e.m), x), e.k};
    }
    // E1(x) = e^-x / v with v = x + 1 - 1/(x + 3 - 4/(x + 5 - ...)), n levels from the bottom
    // (n = 6 + 400/x leaves less than 2^-96 from x = 32 on), as the ratio P/Q of the
    // backward recurrence P' = (x + 2k - 1) P - k^2 Q, Q' = P: one division instead of n.
    const int n = 6 + static_cast<int>(std::ceil(400.0 / x));
    DD p = two_sum(x, 2.0 * n + 1.0), q{1.0, 0.0};
    for (int k = n; k >= 1; --k) {
        const DD next = add(mul(p, two_sum(x, 2.0 * k - 1.0)), neg(mul(q, static_cast<double>(k) * k)));
        q = p;
        p = next;
    }
    return {div(mul(e.m, q), p), e.k};
}

}  // namespace

__attribute__((target_clones("fma", "default"))) std::optional<double> e1_double_double(double x) {
    // Below 2^-960 the logarithm's correction would leave the normal range; above 700 the
    // result does.
    if (!(x >= 0x1p-960 && x <= 700.0)) return std::nullopt;
    const Scaled r = e1_dd(x);
    const DD v = fast_two_sum(r.m.hi, r.m.lo);
    // The 64-bit neighbours of v are hi + j q. A power of two as hi has a finer grid below
    // it: leave it to the multi-precision path.
    int e = 0;
    const double mantissa = std::frexp(v.hi, &e);
    if (!(v.hi > 0.0) || mantissa == 0.5) return std::nullopt;
    const double f = std::ldexp(v.lo, 64 - e);  // lo in units of the 64-bit ulp
    const double below = std::floor(f);
    if (std::fabs((f - below) - 0.5) <= 0x1p-16) return std::nullopt;  // too close to a midpoint
    const double j = f - below < 0.5 ? below : below + 1.0;
    // The 64-bit value hi + j q rounded to 53 bits, ties to even: only |j| = 2^10 is a tie.
    double result = v.hi;
    if (std::fabs(j) == 1024.0) {
        const bool odd = (static_cast<std::uint64_t>(std::ldexp(mantissa, 53)) & 1) != 0;
        if (odd) result = std::nextafter(v.hi, j > 0 ? HUGE_VAL : -HUGE_VAL);
    }
    result = std::ldexp(result, r.k);
    if (!(result >= 0x1p-1021)) return std::nullopt;  // a subnormal is rounded once more by the other path
    return result;
}

}  // namespace vel

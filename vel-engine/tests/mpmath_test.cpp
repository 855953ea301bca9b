// The mpmath module's dispatcher: which stage answers, what each name computes at 53 bits
// and above, the refusals and their order, against values from python3-mpmath 1.2.1.
//
// Where we deliberately part from mpmath:
//   sqrt, log, asin, acos, log1p of a real    above 53 bits: Unsupported "mpc" (mpmath: an mpc);
//     outside their real domain                at 53 bits: the complex of cmath, as mpmath gives
//   mpc(...), complex roots of polyroots      a complex of doubles at any precision (no mpc kind)
//   gamma, factorial, erf, zeta, ...          doubles at any precision (mpmath: mpf above 53)
//   chebyt, legendre, besselj, power's float  doubles, degree at most 5000
//   gamma / factorial at a pole               Value "gamma" / "factorial" (mpmath: ValueError
//                                              "gamma function pole")
//   mpf("1.5") at 53 bits, sqrt("2")          strings are not numbers here: float() reads one for
//                                              mpf, every other function refuses it
//   diff of a function without expression    first derivatives only, in one coordinate
//   taylor                                   only of a function compiled from an expression
#include "lib/mpmath.hpp"

#include "lib/lib.hpp"
#include "runtime_values.hpp"
#include "time_limit.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

// Runs one call through the dispatcher. The name stays a string_view, so a NUL inside it still
// counts, and an empty brace list makes a call without arguments. The vector holds the values
// until mpmath_call returns.
PyResult call(std::string_view name, std::initializer_list<PyValue> args) {
    const std::vector<PyValue> v(args);
    return mpmath_call(name, v);
}

// A complex within 1e-15 of (re, im) in each part, relative to the part or to 1.
testing::AssertionResult near_complex(const PyResult& r, double re, double im) {
    // The error branch has to come first: the tag and the parts below can be read only from a
    // result that holds a value.
    if (!r) return testing::AssertionFailure() << r.error().diagnostic();
    if (!r->is(Tag::Complex)) return testing::AssertionFailure() << "not a complex: " << repr_value(*r);
    const ComplexParts z = r->as_complex();
    // The bound is absolute for parts up to 1 in magnitude and relative above that. A wanted part
    // of 0 accepts up to 1e-15, which a purely relative bound could not; a wanted part of M_PI
    // accepts about 3.14e-15.
    if (std::fabs(z.re - re) > 1e-15 * std::max(1.0, std::fabs(re)) || std::fabs(z.im - im) > 1e-15 * std::max(1.0, std::fabs(im)))
        return testing::AssertionFailure() << "got " << repr_value(*r);
    return testing::AssertionSuccess();
}

// Dereferences make_mpf without a check, so the text must be one it can read. The callers set
// AtPrecision before they use this helper.
PyValue mpf_text(const char* text) { return *make_mpf(S(text)); }

// ---- the two stages ------------------------------------------------------------------------

TEST(MpmathStages, SqrtOfANegativeIsComplexAtFiftyThreeBitsAndRefusedAbove) {
    // No precision has been set yet, so this runs at the 53-bit default and goes to the complex
    // result 0+2j.
    EXPECT_TRUE(near_complex(call("sqrt", {I(-4)}), 0.0, 2.0));
    // AtPrecision holds until the end of its scope. The checks above it ran at 53 bits and those
    // below run at 64, so moving this line changes what they test.
    AtPrecision at(64);
    EXPECT_TRUE(is_error(call("sqrt", {I(-4)}), ErrorKind::Unsupported, "mpc"));
    EXPECT_TRUE(mpf_near(call("sqrt", {I(4)}), "2", 64, 0));
    // A complex goes on to cmath.
    EXPECT_TRUE(near_complex(call("sqrt", {C(-4, 0)}), 0.0, 2.0));
}

TEST(MpmathStages, DomainEdgesAtBothPrecisions) {
    // Zero is the edge of log's domain, not outside it: the answer is the real -infinity, while -1
    // below gives the complex 0 + pi j.
    EXPECT_TRUE(is_float(call("log", {I(0)}), -HUGE_VAL));
    EXPECT_TRUE(near_complex(call("log", {I(-1)}), 0.0, M_PI));
    // Outside [-1, 1] the real part stays at the edge value and the rest goes to the imaginary
    // part, whose size is acosh(2) = ln(2 + sqrt(3)) = 1.3169578969248166. The signs fix the side
    // of the branch cut: plus for asin(2), minus for acos(-2).
    EXPECT_TRUE(near_complex(call("asin", {I(2)}), 1.5707963267948966, 1.3169578969248166));
    EXPECT_TRUE(near_complex(call("acos", {F(-2.0)}), M_PI, -1.3169578969248166));
    AtPrecision at(100);
    // Above 53 bits -infinity still fits a real mpf, so log of zero is answered and not refused as
    // "mpc". The infinity and its sign are checked separately because mpfr_inf_p is true for both
    // infinities.
    const PyResult log0 = call("ln", {I(0)});
    ASSERT_TRUE(log0 && log0->is(Tag::Mpf));
    EXPECT_TRUE(mpfr_inf_p(log0->as_mpf()) && mpfr_signbit(log0->as_mpf()));
    for (const char* name : {"log", "ln"}) {
        EXPECT_TRUE(is_error(call(name, {I(-1)}), ErrorKind::Unsupported, "mpc"));
        // An infinite negative argument is refused like a finite one; it must not slip through as
        // a NaN or an infinity.
        EXPECT_TRUE(is_error(call(name, {F(-HUGE_VAL)}), ErrorKind::Unsupported, "mpc"));
    }
    EXPECT_TRUE(is_error(call("asin", {I(2)}), ErrorKind::Unsupported, "mpc"));
    EXPECT_TRUE(is_error(call("acos", {F(-1.5)}), ErrorKind::Unsupported, "mpc"));
    // 1 is the last argument inside asin's real domain, so the answer is the real pi/2. The domain
    // check has to let equality through.
    EXPECT_TRUE(mpf_near(call("asin", {I(1)}), "1.5707963267948966192313216916397514420985846996876", 100));
    EXPECT_TRUE(is_error(call("log1p", {I(-2)}), ErrorKind::Unsupported, "mpc"));
    // log1p(-1) is log(0), so it follows the same rule as ln(0) above: a real -infinity at the
    // edge, and a refusal just beyond it, as for -2.
    const PyResult log1p = call("log1p", {I(-1)});
    ASSERT_TRUE(log1p && log1p->is(Tag::Mpf));
    EXPECT_TRUE(mpfr_inf_p(log1p->as_mpf()) && mpfr_signbit(log1p->as_mpf()));
    // Past 1 by less than the floats can show (1 + 2^-100 is the float 1.0): complex all
    // the same, never NaN.
    AtPrecision wide(200);
    // 1 + 2^-100 needs 101 bits, hence the 200-bit scope. One operand is made an mpf first,
    // because a sum of two floats would round back to 1.0 and the argument would no longer lie
    // past the edge.
    const PyValue past = *op_add(*make_mpf(I(1)), F(0x1p-100));
    for (const char* name : {"asin", "acos"}) {
        EXPECT_TRUE(is_error(call(name, {past}), ErrorKind::Unsupported, "mpc")) << name;
        // The negated value tests the lower edge, -1 - 2^-100, which a check of the upper bound
        // alone would miss.
        EXPECT_TRUE(is_error(call(name, {*op_neg(past)}), ErrorKind::Unsupported, "mpc")) << name;
    }
    // Just inside the edge the answer is real again. For a tiny d, acos(1 - d) is about sqrt(2d),
    // here sqrt(2^-99) = 2^-49.5, or 1.256e-15. An argument rounded to a double would be 1.0 and
    // would give 0.
    EXPECT_TRUE(mpf_near(call("acos", {*op_sub(*make_mpf(I(1)), F(0x1p-100))}),
                         "1.2560739669470200475147058975709333654426211861568450868893351811751982557e-15", 200));
}

TEST(MpmathStages, StringsAreNotNumbers) {
    // The extended stage reads no str, so sqrt("2") reaches to_float at every precision.
    EXPECT_TRUE(is_error(call("sqrt", {S("2")}), ErrorKind::Type, "a number is required"));
    // e1 checks the kind of its argument itself, so its message differs from the "a number is
    // required" that sqrt gives for the same kind of value.
    EXPECT_TRUE(is_error(call("e1", {S("2.5")}), ErrorKind::Type, "e1 of a non-number"));
    EXPECT_TRUE(is_float(call("mpf", {S("1.5")}), 1.5));
    // At 53 bits a bad text gets the message of a float conversion. Above 53 bits the wording is
    // "cannot create mpf from 'abc'", so the two messages show which path read the string.
    EXPECT_TRUE(is_error(call("mpf", {S("abc")}), ErrorKind::Value, "could not convert string to float: 'abc'"));
    AtPrecision at(64);
    EXPECT_TRUE(is_error(call("sqrt", {S("2")}), ErrorKind::Type, "a number is required"));
    EXPECT_TRUE(mpf_near(call("mpf", {S("1.5")}), "1.5", 64, 0));
}

// One row of the table below. The argument is kept as text so that it is read at p bits; a double
// such as 0.001 would bring its own rounding error into a 100-bit comparison.
struct ExtendedCase {
    const char* name;
    const char* x;
    // The precision in bits for both reading x and computing the result.
    std::uint64_t p;
    const char* want;  // mpmath at p bits, enough digits to name its p-bit value
};

TEST(MpmathStages, ExtendedStageAgreesWithMpmath) {
    // Several rows are chosen for a hard spot: sin(1000000) needs an accurate reduction by pi, and
    // expm1 and log1p near zero would lose their digits to cancellation. For expm1(-1e-20) the
    // second term x*x/2 = 5e-41 shows in the wanted digits as ...9995e-21. For 1e-300 at 64 bits
    // that term lies far below the last bit, so the wanted value is 1e-300 as 64 bits hold it.
    const ExtendedCase cases[] = {
        {"exp", "1", 100, "2.7182818284590452353602874713512348150836420479793"},
        {"exp", "-20.5", 100, "1.2501528663867426289375531192307328218539307512246e-9"},
        {"log", "2", 100, "6.931471805599453094172321214579818635662620593651e-1"},
        {"log", "1e-30", 100, "-6.9077552789821370520539743640564703040571995320665e+1"},
        {"ln", "123456.789", 100, "1.1723646487185880981139958983916250479961569922346e+1"},
        {"sin", "1", 100, "8.4147098480789650665250232163004954640726209374904e-1"},
        {"cos", "1", 100, "5.4030230586813971740093660744334912886640235899644e-1"},
        {"sin", "1000000", 100, "-3.4999350217129295211765248678059495754488556796292e-1"},
        {"tan", "1", 100, "1.5574077246549022305069748074590872690367643735515"},
        {"sec", "1", 100, "1.8508157176809256179117532413979436094019421857159"},
        {"csc", "1", 100, "1.1883951057781212162615994523744005729295236288069"},
        {"cot", "1", 100, "6.4209261593433070300641998659417107048321045187396e-1"},
        {"sqrt", "2", 100, "1.414213562373095048801688724209176249925311886966"},
        {"asin", "0.5", 100, "5.2359877559829887307710723054681850624240067416551e-1"},
        {"acos", "-0.25", 100, "1.8234765819369752727169791286335716562354663806847"},
        {"atan", "3", 100, "1.2490457723982544258299170772811407003124964308691"},
        {"sinh", "0.75", 100, "8.2231673193582998070366163444668274499699181214644e-1"},
        {"cosh", "2", 100, "3.7621956910836314595622134777724595774916526495812"},
        {"tanh", "0.5", 100, "4.6211715726000975850231848364373375349455211718671e-1"},
        {"fabs", "-3.25", 100, "3.25"},
        {"expm1", "1e-300", 64, "9.9999999999999999996530005667351120835054719040959e-301"},
        {"expm1", "0.5", 100, "6.4872127070012814684865078781420286536787242580599e-1"},
        {"expm1", "-1e-20", 100, "-9.999999999999999999950000000000403659726263611222e-21"},
        {"log1p", "1e-300", 64, "9.9999999999999999996530005667351120835054719040959e-301"},
        {"log1p", "0.5", 100, "4.0546510810816438197801311546428586524035017099866e-1"},
        {"log1p", "-0.999", 100, "-6.9077552789821370520539743643480332946268854953466"},
        {"exp", "1", 200, "2.7182818284590452353602874713526624977572470936999595749669679270906807645557837549973063605614352"},
        {"sqrt", "3", 300, "1.7320508075688772935274463415058723669428052538103806280558069794519330169088000370811461872062411591847"},
    };
    for (const ExtendedCase& c : cases) {
        // Set inside the loop so that each row gets its own precision, and before mpf_text, which
        // reads the argument under it.
        AtPrecision at(c.p);
        EXPECT_TRUE(mpf_near(call(c.name, {mpf_text(c.x)}), c.want, c.p)) << c.name << "(" << c.x << ") at " << c.p;
    }
}

TEST(MpmathStages, Expm1AndLog1pKeepArgumentsBelowTheDoubleRange) {
    // The guard bits come from the mpf's own exponent: with the double (0) they were 16 and
    // exp(1e-400) - 1 came out 0.
    AtPrecision at(64);
    // Computing exp(x) - 1 directly cancels about as many bits as x lies below 1: for 1e-400 that
    // is 400 * log2(10), about 1329 bits. The next term, x*x/2, is far too small to show at 64
    // bits, so the wanted value is the 64-bit reading of 1e-400 itself.
    EXPECT_TRUE(mpf_near(call("expm1", {mpf_text("1e-400")}), "9.9999999999999999997932915635209746948509977432995e-401", 64));
    EXPECT_TRUE(mpf_near(call("log1p", {mpf_text("-1e-400")}), "-9.9999999999999999997932915635209746948509977432995e-401", 64));
    // Far below, MPFR's own functions answer instead of thousands of guard bits.
    EXPECT_TRUE(mpf_near(call("expm1", {mpf_text("3e-5000")}), "3e-5000", 64));
    // Here the direct way would need more than 16000 extra bits. The answer to working precision
    // is the argument, for log1p as for expm1.
    EXPECT_TRUE(mpf_near(call("log1p", {mpf_text("3e-5000")}), "3e-5000", 64));
    // A zero is its own result, sign kept.
    const PyResult z = call("expm1", {F(-0.0)});
    ASSERT_TRUE(z && z->is(Tag::Mpf));
    // mpfr_zero_p is true for zeros of either sign, so the sign bit needs its own check.
    EXPECT_TRUE(mpfr_zero_p(z->as_mpf()) && mpfr_signbit(z->as_mpf()));
}

TEST(MpmathStages, ReciprocalsRefuseAZeroDenominatorInBothStages) {
    // sec is 1/cos and cos(0) is 1, so zero is an ordinary argument here. csc and cot divide by
    // something that vanishes at 0 and must report ZeroDivision, not an infinity.
    EXPECT_TRUE(is_float(call("sec", {F(0.0)}), 1.0));
    EXPECT_TRUE(is_error(call("csc", {F(0.0)}), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(call("cot", {I(0)}), ErrorKind::ZeroDivision));
    // A complex is refused even where its value would be the real number 1: the reciprocal
    // functions do not pass on to cmath as sqrt does.
    EXPECT_TRUE(is_error(call("sec", {C(0, 0)}), ErrorKind::Type, "a number is required"));
    AtPrecision at(100);
    // The same three answers are expected above 53 bits, where another stage computes them. The
    // zero is given once as an int and once as a float, since both kinds must reach the check on
    // the denominator.
    EXPECT_TRUE(mpf_near(call("sec", {I(0)}), "1", 100, 0));
    EXPECT_TRUE(is_error(call("csc", {I(0)}), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(call("cot", {F(0.0)}), ErrorKind::ZeroDivision));
}

// ---- the general stage ---------------------------------------------------------------------

TEST(MpmathGeneral, CommonUnaryPathMatchesMathAndCmath) {
    // The argument is the fraction 3/4, which a double holds exactly. The conversion therefore
    // adds no error, and the result can be held against math_call on 0.75 without a tolerance of
    // its own.
    for (const char* name : {"exp", "sin", "cos", "tan", "sinh", "cosh", "tanh", "atan", "expm1", "log1p", "log10"}) {
        const PyResult r = call(name, {Q(3, 4)});
        const PyResult m = math_call(name, F(0.75));
        // Both results must hold a value before the next line reads m as a float.
        ASSERT_TRUE(r && m) << name;
        EXPECT_TRUE(is_float(r, m->as_float())) << name;
    }
    // M_PI is the double nearest pi, not pi, so the imaginary part is the sine of that double,
    // 1.22e-16, and not zero.
    EXPECT_TRUE(near_complex(call("exp", {C(0, M_PI)}), -1.0, 1.2246467991473532e-16));
    // The largest double is about e^709.78. Beyond it exp reports Overflow, as Python's math.exp
    // does, and does not return an infinity.
    EXPECT_TRUE(is_error(call("exp", {F(1000.0)}), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(call("exp", {S("1")}), ErrorKind::Type, "a number is required"));
    // log10 has no extended stage: a float even at 100 bits.
    AtPrecision at(100);
    EXPECT_TRUE(is_float(call("log10", {I(1000)}), 3.0));
}

TEST(MpmathGeneral, RoundingAndMagnitudeGiveFloats) {
    // floor and ceil return floats here, unlike Python's math.floor, which returns an int.
    // ceil(-0.5) is a negative zero, which an int could not express.
    EXPECT_TRUE(is_float(call("floor", {F(2.5)}), 2.0));
    EXPECT_TRUE(is_float(call("ceil", {F(-0.5)}), -0.0));
    EXPECT_TRUE(is_float(call("fabs", {I(-3)}), 3.0));
    // The int has 30 digits and is rounded to the nearest double. An int of 401 digits, in the
    // next check, has no double at all, so the conversion must report Overflow.
    EXPECT_TRUE(is_float(call("floor", {N("123456789012345678901234567890")}), 1.2345678901234568e29));
    EXPECT_TRUE(is_error(call("floor", {N(("1" + std::string(400, '0')).c_str())}), ErrorKind::Overflow));
}

TEST(MpmathGeneral, GammaFactorialErfAndTheSpecialFunctions) {
    // The arguments are ints in many of these calls: the dispatcher has to convert them before it
    // calls functions that work on doubles.
    EXPECT_TRUE(is_float(call("factorial", {I(5)}), 120.0));
    EXPECT_TRUE(is_error(call("factorial", {I(-2)}), ErrorKind::Value, "factorial"));
    EXPECT_TRUE(is_error(call("gamma", {I(0)}), ErrorKind::Value, "gamma"));
    EXPECT_TRUE(near_float(call("gamma", {F(0.5)}), 1.7724538509055160, 1e-15));
    EXPECT_TRUE(near_float(call("erf", {F(0.5)}), 0.5204998778130465, 1e-15));
    EXPECT_TRUE(near_float(call("erfc", {F(0.5)}), 0.4795001221869535, 1e-15));
    EXPECT_TRUE(near_float(call("zeta", {I(2)}), M_PI * M_PI / 6.0, 1e-15));
    EXPECT_TRUE(near_float(call("e1", {I(1)}), 0.21938393439552027, 1e-15));
    // With one argument the lower limit is 0, which gives the full gamma function: Gamma(5) = 4! =
    // 24.
    EXPECT_TRUE(is_float(call("gammainc", {I(5)}), 24.0));
    EXPECT_TRUE(near_float(call("gammainc", {I(2), I(1)}), 0.7357588823428847, 1e-14));
    // An infinite upper limit means the same as leaving it out. The value is 2/e = 0.73576, and
    // the integral from 0 to 1 on the next line is the rest of Gamma(2) = 1, that is 1 - 2/e =
    // 0.26424.
    EXPECT_TRUE(near_float(call("gammainc", {I(2), I(1), F(HUGE_VAL)}), 0.7357588823428847, 1e-14));
    EXPECT_TRUE(near_float(call("gammainc", {I(2), I(0), I(1)}), 0.2642411176571153, 1e-14));
    EXPECT_TRUE(is_error(call("gammainc", {I(0)}), ErrorKind::Unsupported, "mpmath.gammainc of an order <= 0"));
    // beta(a, 1) is 1/a, so -0.5 gives -2. A version built from log-gamma alone would lose this
    // sign.
    EXPECT_TRUE(near_float(call("beta", {F(-0.5), I(1)}), -2.0, 1e-15));
    EXPECT_TRUE(is_error(call("zeta", {I(1)}), ErrorKind::Value, "zeta(1) is a pole"));
    EXPECT_TRUE(is_error(call("zeta", {F(0.5)}), ErrorKind::Unsupported, "mpmath.zeta for s <= 1"));
    // Doubles at every precision (e1 apart).
    AtPrecision at(100);
    EXPECT_TRUE(near_float(call("zeta", {I(2)}), M_PI * M_PI / 6.0, 1e-15));
    // e1 differs from zeta here: above 53 bits it returns an mpf with the digits of the working
    // precision.
    EXPECT_TRUE(mpf_near(call("e1", {I(1)}), "2.1938393439552027367716377546013217462066876229296604737279297731022964512703765649348497390747e-1", 100));
}

TEST(MpmathGeneral, MpcBuildsAComplexOfDoubles) {
    EXPECT_TRUE(near_complex(call("mpc", {I(1), I(2)}), 1.0, 2.0));
    // The arguments are combined as a + b*j, not taken as two real parts. With both equal to j
    // this is j + j*j = -1 + j.
    EXPECT_TRUE(near_complex(call("mpc", {C(0, 1), C(0, 1)}), -1.0, 1.0));
    EXPECT_TRUE(near_complex(call("mpc", {Q(1, 2)}), 0.5, 0.0));
    EXPECT_TRUE(is_error(call("mpc", {S("1")}), ErrorKind::Type, "unsupported operand for complex"));
    // A None given as the second argument is refused; it does not count as a missing imaginary
    // part.
    EXPECT_TRUE(is_error(call("mpc", {I(1), None()}), ErrorKind::Type, "unsupported operand for complex"));
    AtPrecision at(100);
    // The parts become doubles even at 100 bits. 0.25 has an exact double, so no rounding enters
    // the comparison.
    EXPECT_TRUE(near_complex(call("mpc", {mpf_text("0.25"), I(3)}), 0.25, 3.0));
}

TEST(MpmathGeneral, MpfReReadsAndImParts) {
    EXPECT_TRUE(is_float(call("mpf", {I(3)}), 3.0));
    EXPECT_TRUE(is_float(call("re", {C(3, 4)}), 3.0));
    EXPECT_TRUE(is_float(call("im", {C(3, 4)}), 4.0));
    AtPrecision at(100);
    // Blanks around the number are accepted. The text is read at 100 bits directly; going through
    // the double 0.1 would leave an error near 5.6e-18.
    EXPECT_TRUE(mpf_near(call("mpf", {S(" 0.1 ")}), "0.1", 100, 0));
    EXPECT_TRUE(is_error(call("mpf", {S("abc")}), ErrorKind::Value, "cannot create mpf from 'abc'"));
}

TEST(MpmathGeneral, FsumRoundsOnceAtEitherPrecision) {
    // Added one after another as doubles, ten copies of 0.1 give 0.9999999999999999, because each
    // step rounds. A sum rounded once at the end gives 1.0, so this list tells the two methods
    // apart.
    const PyValue tenths = L({F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1), F(0.1)});
    EXPECT_TRUE(is_float(call("fsum", {tenths}), 1.0));
    EXPECT_TRUE(is_error(call("fsum", {I(5)}), ErrorKind::Type, "object is not iterable"));
    AtPrecision at(100);
    // Ten copies of the double 0.1, summed without loss: 10 x 0x1.999999999999ap-4.
    EXPECT_TRUE(mpf_near(call("fsum", {tenths}), "1.0000000000000000555111512312578270211815834045410156250", 100, 0));
    // A sum kept in doubles would lose the 1: neighbouring doubles near 1e30 are 2^47 apart.
    EXPECT_TRUE(mpf_near(call("fsum", {L({F(1e30), F(1.0), F(-1e30)})}), "1", 100, 0));
    EXPECT_TRUE(is_error(call("fsum", {L({I(1), S("a")})}), ErrorKind::Type, "fsum of a non-number"));
    EXPECT_TRUE(is_error(call("fsum", {L({I(1), C(1, 1)})}), ErrorKind::Type, "fsum of a non-number"));
    EXPECT_TRUE(is_error(call("fsum", {I(5)}), ErrorKind::Type, "object is not iterable"));
}

// The double's own value as an mpf, exactly.
testing::AssertionResult is_mpf_of(const PyResult& r, double want) {
    // Checks the error, then the kind, then the value, since each step relies on the one before.
    // mpfr_cmp_d compares against the double without rounding the mpf to 53 bits first, so a stray
    // low bit makes the check fail.
    if (!r) return testing::AssertionFailure() << r.error().diagnostic();
    if (!r->is(Tag::Mpf) || mpfr_cmp_d(r->as_mpf(), want) != 0) return testing::AssertionFailure() << repr_value(*r);
    return testing::AssertionSuccess();
}

TEST(MpmathGeneral, FsumIsExactBeforeItsOneRounding) {
    // A running total at p + 64 bits lost the 1 between the two terms 150 bits above it.
    const PyValue cancelling = L({F(1e45), F(1.0), F(-1e45)});
    // 54 is the lowest precision above the 53-bit float path, so it leaves the least room to hide
    // a lost term. The higher values repeat the checks with more working bits.
    for (std::uint64_t p : {54u, 64u, 100u}) {
        AtPrecision at(p);
        EXPECT_TRUE(mpf_near(call("fsum", {cancelling}), "1", p, 0)) << p;
        // The terms lie about 600 decimal orders apart, close to 2000 bits. No fixed margin of a
        // few guard bits would keep the small one until the large ones cancel.
        EXPECT_TRUE(is_mpf_of(call("fsum", {L({F(1e300), F(1e-300), F(-1e300)})}), 1e-300)) << p;
        // An int is summed at its own length, not rounded to p bits first.
        const PyValue big = int_from_bigint(mpz_class("1000000000000000000000000000001"));
        // The sum of the two ints is 1. 10^30 + 1 needs 100 bits, so at 54 or 64 bits the final 1
        // would be rounded away and the result would be 0.
        const PyValue minus_big = int_from_bigint(mpz_class("-1000000000000000000000000000000"));
        EXPECT_TRUE(mpf_near(call("fsum", {L({big, minus_big})}), "1", p, 0)) << p;
        // Past the exponents of the floats, and back.
        EXPECT_TRUE(mpf_near(call("fsum", {L({mpf_text("1e100000"), I(1), mpf_text("-1e100000")})}), "1", p, 0)) << p;
    }
    // The scope of the loop has ended, so this and the checks below run at 53 bits again and
    // expect floats.
    EXPECT_TRUE(is_float(call("fsum", {cancelling}), 1.0));
    // At 53 bits the float partials overflow on the way to 1e308; the exact sum does not.
    EXPECT_TRUE(is_float(call("fsum", {L({F(1e308), F(1e308), F(-1e308)})}), 1e308));
    // The limit applies to the final sum, not to the partial ones: 2e308 exceeds the largest
    // double, about 1.8e308, and is an error, while the same two terms followed by -1e308 are
    // fine.
    EXPECT_TRUE(is_error(call("fsum", {L({F(1e308), F(1e308)})}), ErrorKind::Overflow));
    // An infinite term settles the result. The finite terms before it pass the float range on the
    // way, and that must not turn into an Overflow.
    EXPECT_TRUE(is_float(call("fsum", {L({F(1e308), F(1e308), F(-HUGE_VAL)})}), -HUGE_VAL));
}

TEST(MpmathGeneral, FsumHoldsEachTermAtItsOwnLength) {
    {
        // range(100000) at 100000 bits: terms held at the working precision took 1.2 GB and
        // some seconds; at their own 64 bits the sum costs what mpmath's does (0.2 s).
        std::vector<PyValue> counting;
        // The wanted sum is 0 + 1 + ... + 99999 = 99999 * 100000 / 2 = 4999950000.
        for (std::int64_t k = 0; k < 100000; ++k) counting.push_back(I(k));
        const PyValue items = new_list(std::move(counting));
        AtPrecision at(100000);
        // Started after the list is built, so that the limit covers the sum and its comparison and
        // not the making of 100000 values.
        const ThreadTimer timer;
        EXPECT_TRUE(mpf_near(call("fsum", {items}), "4999950000", 100000, 0));
        EXPECT_LT(timer.elapsed(), time_limit(std::chrono::milliseconds(250)));
    }
    // Floats of far exponents, fractions (rounded at the working precision, as any conversion
    // rounds them, and summed exactly among themselves) and an mpf below the doubles: still
    // exact before the one rounding.
    AtPrecision at(200);
    // The terms 2^1000 and -2^1000 cancel, and so do 1/3 and -1/3, which round to opposite values.
    // That leaves 2^-1000 + 1e-100000. The second part is far below the 200 bits that start at
    // 2^-1000, so the one final rounding gives exactly 2^-1000.
    const PyValue mixed = L({F(0x1p-1000), Q(1, 3), F(0x1p+1000), mpf_text("1e-100000"), Q(-1, 3), F(-0x1p+1000)});
    EXPECT_TRUE(is_mpf_of(call("fsum", {mixed}), 0x1p-1000));
}

TEST(MpmathGeneral, LogWithABaseAndTheTwoArgumentFunctions) {
    EXPECT_TRUE(is_float(call("log", {I(8), I(2)}), 3.0));
    // The logarithm to a base is a quotient of logarithms, and log(1) is 0, so base 1 is a
    // division by zero and not an infinity.
    EXPECT_TRUE(is_error(call("log", {I(8), I(1)}), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_float(call("atan2", {I(1), I(1)}), 0.7853981633974483));
    EXPECT_TRUE(is_float(call("power", {I(2), I(10)}), 1024.0));
    // The Chebyshev polynomial of degree 3 is 4x^3 - 3x, so at 0.5 it is 0.5 - 1.5 = -1. The
    // Legendre polynomial of degree 2 on the next line is (3x^2 - 1)/2 = -0.125. Both are exact in
    // doubles.
    EXPECT_TRUE(is_float(call("chebyt", {I(3), F(0.5)}), -1.0));
    EXPECT_TRUE(is_float(call("legendre", {I(2), F(0.5)}), -0.125));
    EXPECT_TRUE(is_float(call("legendre", {I(0), F(0.5)}), 1.0));
    // Coefficients come highest power first: 1*9 - 3*3 + 2 = 2. Read the other way round, the list
    // would give 1 - 9 + 18 = 10.
    EXPECT_TRUE(is_float(call("polyval", {L({I(1), I(-3), I(2)}), I(3)}), 2.0));
    EXPECT_TRUE(near_complex(call("polyval", {L({I(1), I(0), I(1)}), C(0, 2)}), -3.0, 0.0));
    EXPECT_TRUE(near_float(call("besselj", {I(0), I(1)}), 0.7651976865579666, 1e-14));
    // J of order 1 is an odd function, so a negative argument flips the sign and the result stays
    // real. For order 0.5 it would be complex, and the next check expects a refusal.
    EXPECT_TRUE(near_float(call("besselj", {I(1), I(-1)}), -0.44005058574493355, 1e-14));
    EXPECT_TRUE(is_error(call("besselj", {F(0.5), I(-1)}), ErrorKind::Unsupported,
                         "mpmath.besselj of a negative argument and a non-integer order (complex)"));
    const PyResult points = call("linspace", {I(0), I(1), I(5)});
    ASSERT_TRUE(points && points->is(Tag::List));
    // Both ends belong to the points, so five points from 0 to 1 have the step 1/(5 - 1) = 0.25.
    EXPECT_EQ(repr_value(*points), "[0.0, 0.25, 0.5, 0.75, 1.0]");
    EXPECT_TRUE(is_error(call("linspace", {I(0), I(1), I(0)}), ErrorKind::Value, "n must be greater than 0"));
    EXPECT_TRUE(is_error(call("linspace", {I(0), I(1), I(2000000)}), ErrorKind::Unsupported,
                         "mpmath.linspace of more than 1000000 points"));
    AtPrecision at(100);
    // These names have a multi-precision result above 53 bits, unlike zeta or gamma. power takes
    // the float 0.5, which is exact, so the wanted value is sqrt(2) to 100 bits.
    EXPECT_TRUE(mpf_near(call("atan2", {I(1), I(1)}), "0.78539816339744830961566084581987572104929234984378", 100));
    EXPECT_TRUE(mpf_near(call("power", {I(2), F(0.5)}), "1.414213562373095048801688724209176249925311886966", 100));
    EXPECT_TRUE(mpf_near(call("log", {I(8), I(2)}), "3", 100));
    EXPECT_TRUE(mpf_near(call("polyval", {L({I(1), I(-3), I(2)}), mpf_text("0.5")}), "0.75", 100, 0));
}

TEST(MpmathGeneral, FindrootBySecant) {
    // x*x - 2, with the root sqrt(2). The product is dereferenced unchecked, which holds as long
    // as findroot passes in numbers.
    const PyValue f = make_function([](std::span<const PyValue> a) { return op_sub(*op_mul(a[0], a[0]), I(2)); });
    EXPECT_TRUE(near_float(call("findroot", {f, I(1)}), 1.4142135623730951, 1e-15));
    // A tuple supplies both starting points of the secant method; the single number in the call
    // above leaves the second one to findroot.
    EXPECT_TRUE(near_float(call("findroot", {f, T({I(1), I(2)})}), 1.4142135623730951, 1e-15));
    const PyValue no_root = make_function([](std::span<const PyValue> a) { return op_add(*op_mul(a[0], a[0]), I(1)); });
    // x*x + 1 has no real zero, so the secant steps cannot settle. The failure must be reported;
    // the last iterate must not come back as if it were a root.
    EXPECT_TRUE(is_error(call("findroot", {no_root, I(1)}), ErrorKind::Value, "Could not find root within given tolerance"));
    EXPECT_TRUE(is_error(call("findroot", {I(3), I(1)}), ErrorKind::Type, "object is not callable"));
}

// ---- argument checks and names ---------------------------------------------------------------

TEST(MpmathNames, FirstArgumentChecksComeBeforeTheMissingArgument) {
    // The degree is judged before the number of arguments: this call also lacks its x, yet the
    // complaint is about 2.5.
    EXPECT_TRUE(is_error(call("chebyt", {F(2.5)}), ErrorKind::Unsupported, "mpmath.orthogonal polynomial of this degree"));
    EXPECT_TRUE(is_error(call("legendre", {I(5001)}), ErrorKind::Unsupported, "mpmath.orthogonal polynomial of this degree"));
    EXPECT_TRUE(is_error(call("chebyt", {F(std::nan(""))}), ErrorKind::Unsupported, "mpmath.orthogonal polynomial of this degree"));
    EXPECT_TRUE(is_error(call("chebyt", {I(-1)}), ErrorKind::Unsupported, "mpmath.orthogonal polynomial of this degree"));
    EXPECT_TRUE(is_error(call("chebyt", {I(3)}), ErrorKind::Type, "chebyt() missing an argument"));
    // 5000 is the largest degree accepted, so the check passes and the missing argument is what
    // remains to report. 5001 above stops at the degree.
    EXPECT_TRUE(is_error(call("legendre", {I(5000)}), ErrorKind::Type, "legendre() missing an argument"));
    // These functions read their first argument as a number before they look for the second. A str
    // alone therefore gives the type error, and a valid number alone gives the missing argument.
    for (const char* name : {"besselj", "power", "linspace", "beta"}) {
        EXPECT_TRUE(is_error(call(name, {S("x")}), ErrorKind::Type, "a number is required")) << name;
        EXPECT_TRUE(is_error(call(name, {I(1)}), ErrorKind::Type, std::string(name) + "() missing an argument")) << name;
    }
    // These check the count first, so the str, which none of them could use, is not mentioned in
    // the error.
    for (const char* name : {"atan2", "polyval", "findroot", "quad"})
        EXPECT_TRUE(is_error(call(name, {S("x")}), ErrorKind::Type, std::string(name) + "() missing an argument")) << name;
    // With one argument taylor asks for a point; with none, or with a function and a point but no
    // degree, it says "missing an argument". The separate wording belongs to the second position.
    EXPECT_TRUE(is_error(call("taylor", {I(1)}), ErrorKind::Type, "taylor() needs a point"));
    EXPECT_TRUE(is_error(call("beta", {I(1), S("x")}), ErrorKind::Type, "a number is required"));
}

TEST(MpmathNames, EveryNameWithoutArgumentsIsMissingOne) {
    for (const char* name : {"sqrt", "log", "exp", "sec", "fsum", "mpf", "mpc", "re", "polyroots", "e1", "taylor"})
        EXPECT_TRUE(is_error(call(name, {}), ErrorKind::Type, std::string(name) + "() missing an argument")) << name;
}

TEST(MpmathNames, UnknownNamesAreRefusedWithTheirName) {
    // The names sit close to real ones: a prefix of sqrt, sqrt with a letter added, the empty
    // name, one of exactly 16 characters and one longer than that. A lookup that compares a
    // cut-off name would accept some of them.
    for (const char* name : {"cbrt", "", "sqrtx", "sqr", "polyrootsandmore", "a_name_longer_than_sixteen"})
        EXPECT_TRUE(is_error(call(name, {I(1)}), ErrorKind::Unsupported, "mpmath." + std::string(name))) << name;
    // The explicit lengths keep the NUL. The name has 5 characters, and the message has 7 for
    // "mpmath." plus those 5, which makes 12. Without the lengths both would end at the NUL and
    // the name would be a plain sqrt.
    EXPECT_TRUE(is_error(call(std::string_view("sqrt\0", 5), {I(4)}), ErrorKind::Unsupported, std::string("mpmath.sqrt\0", 12)));
    EXPECT_TRUE(is_error(call("taylor", {I(1), I(0)}), ErrorKind::Type, "taylor() missing an argument"));
    EXPECT_TRUE(is_error(call("taylor", {I(1), I(0), I(3)}), ErrorKind::Unsupported, "mpmath.taylor"));
    EXPECT_TRUE(is_error(call("diff", {I(1)}), ErrorKind::Type, "diff() needs a point"));
    // The int is reported as not callable only once a point is present; without one, the previous
    // check expects the complaint about the point.
    EXPECT_TRUE(is_error(call("diff", {I(1), I(2)}), ErrorKind::Type, "object is not callable"));
}

// ---- further arguments: each one read as mpmath reads it, or refused ----

TEST(MpmathArguments, MoreThanMpmathTakesAreRefusedAsPythonRefusesThem) {
    // Each row pairs a call with the text of its outcome, a value's repr or the error's kind and
    // message. The raw strings use the delimiter x because the messages contain a parenthesis
    // followed by a quote, which would end a plain raw string. Where quad, findroot or diff gets
    // the int 1 as its function, the row also fixes an order: the extra argument is refused before
    // the int is found not to be callable.
    const struct {
        const char* name;
        std::vector<PyValue> args;
        const char* want;
    } cases[] = {
        {"sqrt", {I(4), S("ignored")}, R"x(Type("sqrt() takes at most 1 argument (2 given)"))x"},
        {"mpc", {I(1), I(2), I(3)}, R"x(Type("mpc() takes at most 2 arguments (3 given)"))x"},
        {"ln", {I(8), I(2), I(3)}, R"x(Type("ln() takes at most 2 arguments (3 given)"))x"},
        {"atan2", {I(1), I(2), I(3)}, R"x(Type("atan2() takes at most 2 arguments (3 given)"))x"},
        {"fsum", {L({I(1)}), B(true), B(true), B(true)}, R"x(Type("fsum() takes at most 3 arguments (4 given)"))x"},
        {"gammainc", {I(3), I(1), I(2), B(true), I(5)}, R"x(Type("gammainc() takes at most 4 arguments (5 given)"))x"},
        {"diff", {I(1), I(2), I(1), I(1)}, R"x(Type("diff() takes at most 3 arguments (4 given)"))x"},
        {"linspace", {I(0), I(1), I(5), B(true)}, R"x(Type("linspace() takes at most 3 arguments (4 given)"))x"},
        // Arguments mpmath reads that this module does not compute with.
        {"quad", {I(1), L({I(0), I(1)}), L({I(0), I(1)})}, R"x(Unsupported("mpmath.quad in more than one dimension"))x"},
        {"zeta", {I(2), I(2)}, R"x(Unsupported("mpmath.zeta of a Hurwitz parameter other than 1"))x"},
        {"zeta", {I(2), I(1), I(1)}, R"x(Unsupported("mpmath.zeta of a derivative"))x"},
        {"zeta", {I(2), I(1), I(0), S("borwein")}, R"x(Unsupported("mpmath.zeta by a chosen method"))x"},
        {"besselj", {I(1), I(2), I(1)}, R"x(Unsupported("mpmath.besselj of a derivative"))x"},
        {"polyroots", {L({I(1), I(0), I(-1)}), I(50)},
         R"x(Unsupported("mpmath.polyroots with options (maxsteps, cleanup, extraprec, error, roots_init)"))x"},
        {"findroot", {I(1), I(3), S("newton")}, R"x(Unsupported("mpmath.findroot with a solver other than the secant method"))x"},
        {"findroot", {I(1), I(3), S("secant"), F(1e-10)}, R"x(Unsupported("mpmath.findroot with a tolerance or other options"))x"},
        // At their defaults they are read and change nothing.
        {"zeta", {I(2), F(1.0), I(0), None()}, "1.6449340668482264"},
        {"besselj", {I(0), I(0), I(0)}, "1.0"},
        {"gammainc", {I(3), I(1), None()}, "1.8393972058572117"},
        {"gammainc", {I(3), I(1), F(HUGE_VAL), B(false)}, "1.8393972058572117"},
        {"fsum", {L({I(1), I(-2), I(3)}), B(false), B(false)}, "2.0"},
        // mpmath: fsum([1, -2, 3], True) = 6, fsum(..., False, True) = 14; polyval's derivative.
        {"fsum", {L({I(1), I(-2), I(3)}), B(true)}, "6.0"},
        {"fsum", {L({I(1), I(-2), I(3)}), B(false), B(true)}, "14.0"},
        {"fsum", {L({F(1e308), F(-1e308)}), B(true)}, "Overflow"},
        {"polyval", {L({I(1), I(2), I(3)}), I(2), B(true)}, "(11.0, 6.0)"},
        {"polyval", {L({I(1), I(2), I(3)}), C(0, 1), B(true)}, "((2+2j), (2+2j))"},
        {"findroot", {make_function([](std::span<const PyValue> a) { return op_sub(a[0], I(2)); }), I(3), S("secant")}, "2.0"},
    };
    // Traced for two rows: polyval of [1, 2, 3] at 2 is 4 + 4 + 3 = 11, and its derivative 2x + 2
    // is 6. For fsum of [1, -2, 3] the first flag sums magnitudes, 1 + 2 + 3 = 6, and the second
    // sums squares, 1 + 4 + 9 = 14.
    for (const auto& c : cases) EXPECT_EQ(outcome(mpmath_call(c.name, c.args)), c.want) << c.name;

    AtPrecision at(100);
    // The same flags at 100 bits: the magnitudes 0.1 + 0.1 + 0.25 keep the digits of the double
    // 0.1 beyond its 17th place, so a sum rounded to a float would fail here.
    EXPECT_TRUE(mpf_near(call("fsum", {L({F(0.1), F(-0.1), mpf_text("-0.25")}), B(true)}), "0.450000000000000011102230246251565404236316680908203125", 100, 0));
    // The squares are 9 and that of the double 0.1. The square must be formed with more than 53
    // bits, or the digits after 9.01 would differ.
    EXPECT_TRUE(mpf_near(call("fsum", {L({F(0.1), I(-3)}), B(false), B(true)}), "9.01000000000000000111022302462515657123851077828659396139565", 100, 0));
    const PyResult both = call("polyval", {L({I(1), I(2), I(3)}), mpf_text("0.5"), B(true)});
    // 0.25 + 1 + 3 = 4.25, and the derivative is 2 * 0.5 + 2 = 3. Both parts of the tuple are mpfs
    // at this precision.
    EXPECT_EQ(outcome(both), "(mpf('4.25'), mpf('3.0'))");
}

// ---- polyroots and quad (defined with the root finders and the quadrature) ----

TEST(MpmathPolyroots, FloatsAtFiftyThreeBitsMpfsAbove) {
    const PyResult roots = call("polyroots", {L({I(1), I(-3), I(2)})});
    ASSERT_TRUE(roots) << roots.error().diagnostic();
    // x^2 - 3x + 2 = (x - 1)(x - 2). The comparison is on the printed list, so it fixes the
    // ascending order and real floats in place of complex numbers with a zero imaginary part.
    EXPECT_EQ(repr_value(*roots), "[1.0, 2.0]");
    // A leading zero coefficient gets this message even though the later coefficients are not
    // zero.
    EXPECT_TRUE(is_error(call("polyroots", {L({I(0), I(1), I(2)})}), ErrorKind::Value,
                         "Input to polyroots must not be the zero polynomial"));
    EXPECT_TRUE(is_error(call("polyroots", {I(3)}), ErrorKind::Type, "object is not iterable"));

    AtPrecision at(100);
    const PyResult mp = call("polyroots", {L({I(1), I(-3), I(2)})});
    ASSERT_TRUE(mp && mp->is(Tag::List)) << (mp ? repr_value(*mp) : mp.error().diagnostic());
    const auto& items = mp->as_seq().items;
    // The size is asserted before the two items are read, so a short list fails the test and does
    // not lead to an access past its end.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(mpf_near(items[0], "1", 100));
    EXPECT_TRUE(mpf_near(items[1], "2", 100));
    // A coefficient the multi-precision finder does not take goes to the double one.
    EXPECT_TRUE(is_error(call("polyroots", {L({I(1), S("a")})}), ErrorKind::Type, "a number is required"));
    // With two coefficients, at 100 bits, a leading zero ends in ZeroDivision and not in the
    // zero-polynomial message that three coefficients gave at 53 bits.
    EXPECT_TRUE(is_error(call("polyroots", {L({I(0), I(1)})}), ErrorKind::ZeroDivision));
}

// 1/E(x) and 1/((1+x) E(x)) with E(x) = sqrt(Om (1+x)^3 + (1 - Om)), written as the
// cosmology procedures write them: the runtime's operators and mpmath.sqrt.
PyResult inverse_e(const PyValue& x, double om) {
    // Each step passes its error straight back, so a failure inside the integrand reaches quad as
    // a failed call. At x = 0 the steps give 1, 1, om, and then om + (1 - om) = 1, so the result
    // is 1. At x = 1 with om = 0.3 the sum is 0.3 * 8 + 0.7 = 3.1, and the result is 1/sqrt(3.1),
    // about 0.568.
    auto a = op_add(I(1), x);
    if (!a) return a;
    auto b = op_pow(*a, I(3));
    if (!b) return b;
    auto c = op_mul(F(om), *b);
    if (!c) return c;
    auto e = op_add(*c, *op_sub(I(1), F(om)));
    if (!e) return e;
    // The root goes through the dispatcher by name, so each evaluation of the integrand is itself
    // a call into the module while quad is running.
    auto r = call("sqrt", {*e});
    if (!r) return r;
    return op_truediv(I(1), *r);
}

PyValue comoving_integrand(double om) {
    // om is captured by value because the function outlives this call and its parameter.
    return make_function([om](std::span<const PyValue> a) { return inverse_e(a[0], om); });
}

PyValue lookback_integrand(double om) {
    return make_function([om](std::span<const PyValue> a) -> PyResult {
        auto y = inverse_e(a[0], om);
        if (!y) return y;
        // Divides 1/E by a further 1 + x, which makes this integrand fall off faster than the
        // comoving one and keeps its integral to infinity finite and quick to settle.
        return op_truediv(*y, *op_add(I(1), a[0]));
    });
}

TEST(MpmathQuad, CosmologyIntegralsAgreeWithMpmath) {
    // mpmath.quad at 40 digits, Om = 0.3.
    const struct {
        // lookback and comoving run from 0 to z, and age is the lookback integrand from z to
        // infinity. So lookback + age is the same in each row: 0.360859 + 0.603241 and 0.552340 +
        // 0.411760 both give 0.964099. A new row can be checked that way.
        double z, lookback, comoving, age;
    } cases[] = {
        {0.5, 0.36085852109273214, 0.44098433495394473, 0.6032408605467369},
        {1.0, 0.5523398307715977, 0.7714270664278111, 0.41175955086787136},
        {3.0, 0.8128638736413654, 1.4840199233458453, 0.15123550799810365},
        {1100.0, 0.9640660645438686, 3.195029461668262, 3.3317095600367554e-05},
    };
    const PyValue lookback = lookback_integrand(0.3);
    const PyValue comoving = comoving_integrand(0.3);
    for (const auto& c : cases) {
        EXPECT_TRUE(near_float(call("quad", {lookback, L({I(0), F(c.z)})}), c.lookback, 1e-12)) << c.z;
        EXPECT_TRUE(near_float(call("quad", {comoving, L({I(0), F(c.z)})}), c.comoving, 1e-12)) << c.z;
        // The upper limit is a real infinity, so quad has to map the unbounded range itself. At z
        // = 1100 the value is only 3.3e-5.
        EXPECT_TRUE(near_float(call("quad", {lookback, L({F(c.z), F(HUGE_VAL)})}), c.age, 1e-12)) << c.z;
    }
    // A list with one point and no list at all are different errors: the first is quad's own check
    // of the interval, the second the count of arguments.
    EXPECT_TRUE(is_error(call("quad", {lookback, L({I(0)})}), ErrorKind::Type, "quad needs at least two points"));
    EXPECT_TRUE(is_error(call("quad", {lookback}), ErrorKind::Type, "quad() missing an argument"));
}

}  // namespace
}  // namespace vel

// The cmath module: dispatch and conversion, the refusal of infinite and NaN arguments,
// the branches for huge and tiny arguments, polar and phase; then Python's own vectors,
// judged as test_cmath.test_specific_values judges them.
//
// Where we part from Python on those vectors, on purpose:
//
// | vectors                                   | Python                    | here                                  | why                                                        |
// |-------------------------------------------|---------------------------|---------------------------------------|------------------------------------------------------------|
// | any argument with an infinite or NaN part | C99's special values      | Unsupported "cmath.{f} of an infinite | a procedure that reaches one has already gone wrong; the   |
// | (all functions but polar)                 |                           | or nan argument", {f} the function    | refusal names where. sin, cos, tan, asin and atan name     |
// |                                           |                           | that did the work                     | sinh, cosh, tanh, asinh and atanh; log10 names log         |
// | rect                                      | rect(r, phi)              | not run                               | the module has no rect                                     |
#include "lib/lib.hpp"
#include "num/num.hpp"
#include "runtime_values.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace test;

PyResult cm(const char* name, const PyValue& x) { return cmath_call(name, x); }

// The tag and the length are checked before an item is read, so a wrong result shape ends as a
// printed failure. The parts go through same_double and not ==, since the polar tests below expect
// NaN parts and == would reject NaN against NaN.
testing::AssertionResult is_pair(const PyResult& r, double a, double b) {
    if (!r) return testing::AssertionFailure() << "failed: " << r.error().diagnostic();
    if (!r->is(Tag::Tuple) || r->as_seq().items.size() != 2) return testing::AssertionFailure() << repr_value(*r);
    const auto& items = r->as_seq().items;
    if (!items[0].is(Tag::Float) || !items[1].is(Tag::Float) || !same_double(items[0].as_float(), a) ||
        !same_double(items[1].as_float(), b))
        return testing::AssertionFailure() << "got " << repr_value(*r);
    return testing::AssertionSuccess();
}

// The hand-written table and the run over Python's vectors both compare with this text, so a
// change of wording in the module has to be made here once.
std::string refused(const char* f) { return std::string("cmath.") + f + " of an infinite or nan argument"; }

const std::string domain = "math domain error";
const double pi = 3.141592653589793;

// ---- dispatch ------------------------------------------------------------------------------

TEST(CmathDispatch, NameFirstThenArgument) {
    // The argument is a string, which would be a Type error by itself. Getting Unsupported
    // therefore proves that the name is looked up first. The list has near misses on purpose: a
    // wrong case, one letter too many, and two valid names run together.
    for (const char* name : {"isinf", "rect", "pi", "", "Sqrt", "sqrtt", "log2", "exp2", "isfinites", "phasepolar"})
        EXPECT_TRUE(is_error(cmath_call(name, S("x")), ErrorKind::Unsupported, std::string("cmath.") + name)) << name;
    EXPECT_TRUE(is_error(cm("sqrt", S("x")), ErrorKind::Type, "unsupported operand for sqrt"));
    EXPECT_TRUE(is_error(cm("sin", None()), ErrorKind::Type, "unsupported operand for sin"));
    EXPECT_TRUE(is_error(cm("phase", L({})), ErrorKind::Type, "unsupported operand for phase"));
    EXPECT_TRUE(is_error(cm("exp", value_from_expr(Expr::symbol("x"))), ErrorKind::Type, "unsupported operand for exp"));
    // An int beyond the double range has no pair of doubles either.
    mpz_class big;
    // 10**400 is far above the largest double, about 1.8e308.
    mpz_ui_pow_ui(big.get_mpz_t(), 10, 400);
    EXPECT_TRUE(is_error(cm("sqrt", new_bigint(big)), ErrorKind::Type, "unsupported operand for sqrt"));
}

TEST(CmathDispatch, EveryNameOfTheModuleIsFound) {
    // 0.5+0.25i lies away from the poles and branch points of these functions, so a failure here
    // points to the lookup of the name and not to the value.
    for (const char* name : {"acos", "acosh", "asin", "asinh", "atan", "atanh", "cos", "cosh", "exp", "isfinite",
                             "isnan", "log", "log10", "phase", "polar", "sin", "sinh", "sqrt", "tan", "tanh"})
        EXPECT_TRUE(cm(name, C(0.5, 0.25))) << name;
}

TEST(CmathDispatch, RealArgumentsOfEveryKind) {
    EXPECT_TRUE(is_complex(cm("sqrt", I(-4)), 0.0, 2.0));
    EXPECT_TRUE(is_complex(cm("sqrt", F(-4.0)), 0.0, 2.0));
    // The fraction -9/4 becomes -2.25, whose root is 1.5i. On the next line True counts as 1.
    EXPECT_TRUE(is_complex(cm("sqrt", Q(-9, 4)), 0.0, 1.5));
    EXPECT_TRUE(is_complex(cm("sqrt", B(true)), 1.0, 0.0));
    EXPECT_TRUE(is_complex(cm("exp", I(0)), 1.0, 0.0));
    // A real argument gets the imaginary part +0.0, which puts it on the upper side of the branch
    // cut. That is why the result is +pi and not -pi.
    EXPECT_TRUE(is_complex(cm("log", I(-1)), 0.0, pi));
    EXPECT_TRUE(is_float(cm("phase", I(-1)), pi));
}

// ---- infinite and NaN arguments ---------------------------------------------------------------

TEST(CmathNonFinite, RefusedNamingTheFunctionThatWorked) {
    struct Case {
        const char* name;
        const char* reported;
    };
    // The circular functions are computed by their hyperbolic partners on a turned argument, for
    // example sin(z) = -i·sinh(iz), and the partner is the one that refuses. acos and acosh do
    // their own work and report their own names.
    const Case cases[] = {
        {"exp", "exp"},     {"log", "log"},     {"log10", "log"},   {"sqrt", "sqrt"},   {"cos", "cosh"},
        {"sin", "sinh"},    {"tan", "tanh"},    {"acos", "acos"},   {"asin", "asinh"},  {"atan", "atanh"},
        {"cosh", "cosh"},   {"sinh", "sinh"},   {"tanh", "tanh"},   {"acosh", "acosh"}, {"asinh", "asinh"},
        {"atanh", "atanh"},
    };
    for (const Case& c : cases)
        for (const PyValue& z : {C(INFINITY, 0), C(0, -INFINITY), C(NAN, 0), C(1, NAN), F(INFINITY), F(NAN)})
            EXPECT_TRUE(is_error(cm(c.name, z), ErrorKind::Unsupported, refused(c.reported))) << c.name << " "
                                                                                              << repr_value(z);
}

TEST(CmathNonFinite, PhasePolarIsnanIsfiniteAccept) {
    // The angle of (-inf, +inf) is 3·pi/4, as atan2 defines it for two infinities.
    EXPECT_TRUE(is_float(cm("phase", C(-INFINITY, INFINITY)), 2.356194490192345));
    EXPECT_TRUE(is_float(cm("phase", C(NAN, 1)), NAN));
    // An infinite part makes the modulus infinite even beside a NaN, while the angle is NaN. With
    // a NaN and no infinite part, as two lines below, both results are NaN.
    EXPECT_TRUE(is_pair(cm("polar", C(INFINITY, NAN)), INFINITY, NAN));
    EXPECT_TRUE(is_pair(cm("polar", C(NAN, -INFINITY)), INFINITY, NAN));
    EXPECT_TRUE(is_pair(cm("polar", C(NAN, 1)), NAN, NAN));
    // One NaN part is enough for isnan, but an infinity does not count as NaN. isfinite needs both
    // parts to be finite.
    EXPECT_TRUE(cm("isnan", C(1, NAN))->as_bool());
    EXPECT_FALSE(cm("isnan", C(INFINITY, 1))->as_bool());
    EXPECT_FALSE(cm("isfinite", C(INFINITY, 0))->as_bool());
    EXPECT_FALSE(cm("isfinite", C(0, NAN))->as_bool());
    const PyResult fin = cm("isfinite", I(3));
    // The ASSERT stops the test before as_bool reads a failed result or one of another type.
    ASSERT_TRUE(fin && fin->is(Tag::Bool));
    EXPECT_TRUE(fin->as_bool());
}

// ---- values at the edges ---------------------------------------------------------------------

TEST(CmathValues, SquareRootKeepsSignsOfZero) {
    EXPECT_TRUE(is_complex(cm("sqrt", I(0)), 0.0, 0.0));
    // The sign of the imaginary zero survives, while the real part comes out as +0.0 even when the
    // argument's real part is -0.0.
    EXPECT_TRUE(is_complex(cm("sqrt", C(0, -0.0)), 0.0, -0.0));
    EXPECT_TRUE(is_complex(cm("sqrt", C(-0.0, -0.0)), 0.0, -0.0));
    // For negative reals the sign of the imaginary zero tells the side of the branch cut: -1-0i
    // gives -i and -1+0i gives +i. Code that loses the zero's sign would give the same root for
    // both.
    EXPECT_TRUE(is_complex(cm("sqrt", C(-1, -0.0)), 0.0, -1.0));
    EXPECT_TRUE(is_complex(cm("sqrt", C(-1, 0.0)), 0.0, 1.0));
    EXPECT_TRUE(is_complex(cm("sqrt", C(3, 4)), 2.0, 1.0));
    // Subnormal parts go through the 2**53 scaling and keep their digits.
    EXPECT_TRUE(is_complex(cm("sqrt", C(0, 2 * 5e-324)), std::sqrt(5e-324), std::sqrt(5e-324)));
    // Near the top of the range nothing overflows on the way.
    EXPECT_TRUE(cm("sqrt", C(1.7e308, 1.7e308)));
}

TEST(CmathValues, Logarithms) {
    // Zero is a domain error whatever the signs of its parts, and log10 reports it just as log
    // does.
    EXPECT_TRUE(is_error(cm("log", I(0)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(cm("log", C(-0.0, -0.0)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(cm("log10", I(0)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_complex(cm("log", I(-1)), 0.0, pi));
    // The negative zero puts -1 below the branch cut, so the angle is -pi here and +pi on the line
    // above.
    EXPECT_TRUE(is_complex(cm("log", C(-1, -0.0)), 0.0, -pi));
    const PyResult tiny = cm("log", C(1e-310, 0));
    ASSERT_TRUE(tiny);
    // 1e-310 is subnormal, yet its logarithm is an ordinary number: -310 x 2.302585 is about
    // -713.80.
    EXPECT_NEAR(tiny->as_complex().re, -713.8013788281542, 1e-12);
    const PyResult huge = cm("log", C(1.5e308, -1.5e308));
    ASSERT_TRUE(huge);
    // The modulus is 1.5e308 x 1.414, about 2.12e308, and does not fit in a double, though its
    // logarithm does. The result is right only if the modulus is never formed at full size.
    EXPECT_NEAR(huge->as_complex().re, 709.9482473405542, 1e-12);
    EXPECT_NEAR(huge->as_complex().im, -pi / 4, 1e-16);
    const PyResult hundred = cm("log10", I(100));
    ASSERT_TRUE(hundred);
    EXPECT_NEAR(hundred->as_complex().re, 2.0, 4.5e-16);
    EXPECT_EQ(hundred->as_complex().im, 0.0);
    // On the unit circle log1p keeps the real part tiny instead of rounding it to zero.
    const PyResult circle = cm("log", C(0.6, 0.8));
    ASSERT_TRUE(circle);
    // 0.6 and 0.8 have no exact binary form, so the modulus is only close to 1. The test therefore
    // bounds the real part and does not ask for exact zero.
    EXPECT_LT(std::fabs(circle->as_complex().re), 1e-16);
}

TEST(CmathValues, ExponentialAndHyperbolicOverflow) {
    // exp leaves the double range at about 709.78. cosh and sinh are half an exponential, so they
    // last until about 710.47, hence the 711 in their cases. For cos and sin it is the imaginary
    // part that grows this way.
    EXPECT_TRUE(is_error(cm("exp", C(710, 0)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(cm("exp", F(710.0)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(cm("cosh", C(711, 0.5)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(cm("sinh", C(-711, 0.5)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(cm("cos", C(0.5, 711)), ErrorKind::Overflow));
    EXPECT_TRUE(is_error(cm("sin", C(0.5, -711)), ErrorKind::Overflow));
    // Past LOG_LARGE exp(re) is taken as e · exp(re - 1), so a finite result stays finite.
    const PyResult e = cm("exp", C(709.5, 1));
    ASSERT_TRUE(e);
    // The value is divided by the expected one and compared with 1, which makes the tolerance
    // relative; an absolute one would mean nothing near 1e308.
    EXPECT_NEAR(e->as_complex().re / 7.321022327454795e+307, 1.0, 1e-14);
    EXPECT_TRUE(std::isfinite(e->as_complex().im));
    const PyResult c = cm("cosh", C(709.9, 1.5));
    ASSERT_TRUE(c);
    // exp(709.9) alone is about 2.0e308 and overflows, but half of it, which is the size of cosh,
    // still fits.
    EXPECT_TRUE(std::isfinite(c->as_complex().re) && std::isfinite(c->as_complex().im));
    // The imaginary part shrinks like exp(-2·800) and underflows to zero, but the zero keeps its
    // sign. For tan the roles are swapped: the real part vanishes and the imaginary part is 1.
    EXPECT_TRUE(is_complex(cm("tanh", C(800, 1)), 1.0, 0.0));
    EXPECT_TRUE(is_complex(cm("tanh", C(-800, -1)), -1.0, -0.0));
    EXPECT_TRUE(is_complex(cm("tan", C(1, 800)), 0.0, 1.0));
}

TEST(CmathValues, InverseFunctionsAtTheirSingularities) {
    // atanh has its poles at 1 and -1, and atan at i and -i. The exact pole is an error, while a
    // point 1e-200 away must give a finite value.
    EXPECT_TRUE(is_error(cm("atanh", I(1)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(cm("atanh", C(-1, 0)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(cm("atan", C(0, 1)), ErrorKind::Value, domain));
    EXPECT_TRUE(is_error(cm("atan", C(-0.0, -1)), ErrorKind::Value, domain));
    const PyResult near = cm("atanh", C(1, 1e-200));
    ASSERT_TRUE(near);
    // Close to the pole the real part is half of ln(2 / 1e-200), that is (0.693 + 460.517) / 2 =
    // 230.605, and the angle part tends to pi/4.
    EXPECT_NEAR(near->as_complex().re, 230.60508288968455, 1e-12);
    EXPECT_NEAR(near->as_complex().im, pi / 4, 1e-16);
    // atanh is odd: the left half-plane is the right one negated, zeros' signs included.
    EXPECT_TRUE(is_complex(cm("atanh", C(-0.5, -0.0)), -0.5493061443340549, -0.0));
    // For the same argument 1, acos gives a negative imaginary zero and acosh a positive one, so
    // neither can simply pass on the other's result.
    EXPECT_TRUE(is_complex(cm("acos", I(1)), 0.0, -0.0));
    EXPECT_TRUE(is_complex(cm("acosh", I(1)), 0.0, 0.0));
    EXPECT_TRUE(is_complex(cm("asin", I(0)), 0.0, 0.0));
    // Huge arguments take the log(|z|) branch instead of overflowing in the square roots.
    EXPECT_TRUE(cm("acos", C(1e308, 1e308)));
    // These calls are checked for success only, not for digits. In the last of them the square of
    // 1e200 would be 1e400, past the double range, so a formula that squares the parts could not
    // work.
    EXPECT_TRUE(cm("asinh", C(-1e308, 1e308)));
    EXPECT_TRUE(cm("acosh", C(1e308, -1e308)));
    EXPECT_TRUE(cm("atanh", C(1e200, 1e200)));
}

TEST(CmathValues, PhaseAndPolar) {
    EXPECT_TRUE(is_float(cm("phase", C(-1, 0)), pi));
    EXPECT_TRUE(is_float(cm("phase", C(-1, -0.0)), -pi));
    EXPECT_TRUE(is_float(cm("phase", C(0, 0)), 0.0));
    EXPECT_TRUE(is_pair(cm("polar", C(3, 4)), 5.0, 0.9272952180016122));
    EXPECT_TRUE(is_pair(cm("polar", I(-2)), 2.0, pi));
    // The modulus would be about 2.12e308, too large for a double. With parts of 1e308 it is
    // 1.41e308, which still fits and must be returned.
    EXPECT_TRUE(is_error(cm("polar", C(1.5e308, 1.5e308)), ErrorKind::Overflow));
    const PyResult big = cm("polar", C(1e308, 1e308));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->as_seq().items[0].as_float(), 1.4142135623730951e308);
    // A 3-4-5 triangle with subnormal sides. Squaring the parts would underflow to zero and lose
    // the modulus.
    EXPECT_TRUE(is_pair(cm("polar", C(3e-320, -4e-320)), 5e-320, -0.9272952180016122));
}

// ---- CPython's vectors ---------------------------------------------------------------------------

// test_cmath.rAssertAlmostEqual: NaN matches NaN, an infinity must be equal, two zeros
// must agree in sign, otherwise |got - want| <= max(abs_err, rel_err·|want|).
std::optional<std::string> almost_equal(double want, double got, double abs_err, double rel_err = 2e-15) {
    // An empty result means agreement, otherwise the text is the reason. NaN must be handled
    // first, since each later comparison with a NaN would be false.
    if (std::isnan(want)) return std::isnan(got) ? std::nullopt : std::optional<std::string>("should be nan");
    // Without this line the relative tolerance would be infinite and let any finite `got` pass.
    if (std::isinf(want)) return want == got ? std::nullopt : std::optional<std::string>("infinity expected");
    // The subtraction below cannot tell 0.0 from -0.0, so their signs are compared here.
    if (want == 0.0 && got == 0.0 && std::signbit(want) != std::signbit(got))
        return std::optional<std::string>("zero has wrong sign");
    if (std::fabs(got - want) <= std::max(abs_err, rel_err * std::fabs(want))) return std::nullopt;
    return std::optional<std::string>("not sufficiently close");
}

// The function whose refusal an infinite or NaN argument of `fn` reports.
const char* worker_of(const std::string& fn) {
    // For a name that is not in the table the pointer returned is that of `fn` itself, so it is
    // valid only while the caller's string lives and is unchanged. The caller below copies it into
    // a new string at once.
    static const std::map<std::string, const char*> turned = {
        {"sin", "sinh"}, {"cos", "cosh"}, {"tan", "tanh"}, {"asin", "asinh"}, {"atan", "atanh"}, {"log10", "log"}};
    auto it = turned.find(fn);
    return it != turned.end() ? it->second : fn.c_str();
}

TEST(CmathVectors, PythonCmathTestcases) {
    std::ifstream in(VEL_TEST_DATA_DIR "/cmath_testcases.txt");
    ASSERT_TRUE(in) << "missing " VEL_TEST_DATA_DIR "/cmath_testcases.txt";
    // Failures are gathered over the whole file and reported together, so one bad vector does not
    // hide the others.
    std::vector<std::string> failures;
    // Guards against an empty pass: if no line could be parsed, there would be no failures either.
    bool any = false;
    auto has = [](const std::vector<std::string>& flags, const char* f) {
        return std::find(flags.begin(), flags.end(), f) != flags.end();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("--")) continue;
        std::istringstream words(line);
        std::string id, fn, ar, ai, arrow, er, ei;
        // Lines with fewer than seven words, blank ones among them, are skipped. The arrow is read
        // only to get past it; what follows the expected pair is taken as flags.
        if (!(words >> id >> fn >> ar >> ai >> arrow >> er >> ei)) continue;
        if (fn == "rect") continue;  // no rect in the module
        std::vector<std::string> flags;
        for (std::string f; words >> f;) flags.push_back(f);
        any = true;
        // strtod understands "inf", "nan" and "-0.0", sign included, which the vectors need.
        const double x = std::strtod(ar.c_str(), nullptr), y = std::strtod(ai.c_str(), nullptr);
        const std::string where = id + ": " + fn + "(complex(" + ar + ", " + ai + ")): ";
        const PyResult r = cmath_call(fn, C(x, y));

        // This comes before the flags are looked at, because the refusal replaces whatever Python
        // expects for such an argument. polar goes on to the normal comparison.
        if (!(std::isfinite(x) && std::isfinite(y)) && fn != "polar") {
            if (!is_error(r, ErrorKind::Unsupported, refused(worker_of(fn))))
                failures.push_back(where + "expected the refusal, got " +
                                   (r ? repr_value(*r) : r.error().diagnostic()));
            continue;
        }
        if (has(flags, "divide-by-zero") || has(flags, "invalid")) {
            if (!is_error(r, ErrorKind::Value, domain)) failures.push_back(where + "expected ValueError");
            continue;
        }
        if (has(flags, "overflow")) {
            if (!is_error(r, ErrorKind::Overflow)) failures.push_back(where + "expected OverflowError");
            continue;
        }
        // Only now is an error a failure: the branches above have dealt with the vectors whose
        // right answer is an error.
        if (!r) {
            failures.push_back(where + r.error().diagnostic());
            continue;
        }
        ComplexParts got;
        if (fn == "polar") {
            if (!r->is(Tag::Tuple)) {
                failures.push_back(where + "not a tuple");
                continue;
            }
            // For polar the two parts hold the modulus and the angle, so the comparison below
            // serves both kinds of result.
            got = {r->as_seq().items[0].as_float(), r->as_seq().items[1].as_float()};
        } else {
            got = r->as_complex();
        }
        double want_re = std::strtod(er.c_str(), nullptr), want_im = std::strtod(ei.c_str(), nullptr);
        // With this flag the sign of the part is left open, so both sides lose it before the
        // comparison; otherwise a zero of the other sign would fail.
        if (has(flags, "ignore-real-sign")) {
            got.re = std::fabs(got.re);
            want_re = std::fabs(want_re);
        }
        if (has(flags, "ignore-imag-sign")) {
            got.im = std::fabs(got.im);
            want_im = std::fabs(want_im);
        }
        // test_cmath allows the real part of a logarithm an absolute error of 2e-15.
        const double real_abs_err = fn == "log" || fn == "log10" ? 2e-15 : 5e-323;
        auto bad_re = almost_equal(want_re, got.re, real_abs_err);
        // 5e-323 is ten times the smallest subnormal, so tiny results may be off by a few last
        // places, while larger ones are judged by the relative error.
        auto bad_im = almost_equal(want_im, got.im, 5e-323);
        if (bad_re || bad_im)
            failures.push_back(where + "expected (" + er + ", " + ei + "), got (" + format_float(got.re) + ", " +
                               format_float(got.im) + "): " + (bad_re ? *bad_re : *bad_im));
    }
    EXPECT_TRUE(any);
    // The lambda that joins the messages runs only when the check fails, as gtest evaluates the
    // streamed part only then.
    EXPECT_TRUE(failures.empty()) << [&] {
        std::string out;
        for (const std::string& f : failures) out += "\n  " + f;
        return out;
    }();
}

}  // namespace
}  // namespace vel

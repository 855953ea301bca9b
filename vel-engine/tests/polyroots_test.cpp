// Polynomial roots in doubles (polyroots_float) and at the working precision
// (polyroots_mpf): degenerate inputs, errors, clean-up, order, and agreement with mpmath's
// polyroots on a table of polynomials.
#include "lib/calculus_private.hpp"
#include "lib/mpmath.hpp"
#include "runtime_values.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vel {
namespace {

using namespace vel::test;

constexpr double inf = std::numeric_limits<double>::infinity();
// Both finders are expected to fail with this same text, so the error checks for doubles and for
// the working precision share it.
const char zero_polynomial[] = "Input to polyroots must not be the zero polynomial";

// Gives a braced list a definite type. Loops such as those in DegenerateInputs run over a list of
// these vectors, which nested bare braces would not let the compiler deduce.
std::vector<PyValue> items(std::initializer_list<PyValue> v) { return std::vector<PyValue>(v); }

// Unwraps a finder's result. An error is recorded as a test failure and then gives an empty list,
// as does a value that is not a list, so callers check the size before they index.
std::vector<PyValue> roots_of(const PyResult& r) {
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().diagnostic());
    if (!r || !r->is(Tag::List)) return {};
    return r->as_seq().items;
}

// Runs polyroots_mpf and folds its "declined" answer, an empty optional, into an ordinary error.
// NoConvergence has the same kind, Other, so the message is what tells the two apart. Tests about
// declining call polyroots_mpf directly.
PyResult mp_roots(std::initializer_list<PyValue> coefficients) {
    const std::vector<PyValue> v(coefficients);
    std::optional<PyResult> r = polyroots_mpf(v);
    if (!r) return fail(ErrorKind::Other, "declined");
    return *r;
}

// Rounds to a double, so an equality on the result vouches for about 53 bits and not for the whole
// working precision. The 100-bit table test covers the remaining bits.
double mpf_double(const PyValue& v) { return mpf_to_float(v.as_mpf()); }

// ---- the table --------------------------------------------------------------------------
// Expected roots are mpmath's polyroots at 100 bits, in its order; nullptr marks a real root.

struct Coefficient {
    // The flag, not the value of im, decides whether coefficient_values builds a complex or a
    // float.
    double re, im;
    bool complex;
};
Coefficient Re(double x) { return {x, 0.0, false}; }
Coefficient Cx(double re, double im) { return {re, im, true}; }

// Kept as decimal text because a double literal would cut the roots to about 17 digits, far too
// coarse for the 2^-99 tolerance of the 100-bit test.
struct Root {
    const char* re;
    const char* im;
};

// Coefficients run from the highest power down: {1, -3, 2} is x^2 - 3x + 2 with roots 1 and 2. A
// row needs one root fewer than it has coefficients, repeated roots counted, or the size check in
// expect_roots fails.
struct RootCase {
    std::vector<Coefficient> coefficients;
    std::vector<Root> roots;
};

const std::vector<RootCase>& root_cases() {
    // Built once and shared by both agreement tests. The roots belong to the coefficients as
    // doubles, not as written: x - 0.001 has the root 0.00100000000000000002081668..., which is
    // the double nearest to 0.001. The odd tail of the -2/3 entry is likewise its rounding to 100
    // bits.
    static const std::vector<RootCase> cases = {
        {{Re(1.0), Re(-3.0), Re(2.0)}, {{"1.0", nullptr}, {"2.0", nullptr}}},
        {{Re(1.0), Re(0.0), Re(1.0)}, {{"0.0", "-1.0"}, {"0.0", "1.0"}}},
        {{Re(1.0), Re(0.0), Re(-2.0)},
         {{"-1.41421356237309504880168872420917625", nullptr}, {"1.41421356237309504880168872420917625", nullptr}}},
        {{Re(1.0), Re(-6.0), Re(11.0), Re(-6.0)}, {{"1.0", nullptr}, {"2.0", nullptr}, {"3.0", nullptr}}},
        {{Re(1.0), Re(0.0), Re(0.0), Re(0.0), Re(-1.0)},
         {{"-1.0", nullptr}, {"1.0", nullptr}, {"0.0", "1.0"}, {"0.0", "-1.0"}}},
        {{Re(2.0), Re(4.0)}, {{"-2.0", nullptr}}},
        {{Re(1.0), Re(2.0), Re(3.0), Re(4.0), Re(5.0)},
         {{"-1.28781547955764798887249836757357325", "-0.857896758328490286416419823340454632"},
          {"-1.28781547955764798887249836757357325", "0.857896758328490286416419823340454632"},
          {"0.287815479557647988872498367572784388", "1.4160930801719079387246579257356617"},
          {"0.287815479557647988872498367572784388", "-1.4160930801719079387246579257356617"}}},
        {{Re(1.0), Re(-10.0), Re(35.0), Re(-50.0), Re(24.0)},
         {{"1.0", nullptr}, {"2.0", nullptr}, {"3.0", nullptr}, {"4.0", nullptr}}},
        {{Re(1.0), Cx(-2.0, -1.0), Cx(0.0, 2.0)}, {{"2.0", nullptr}, {"0.0", "1.0"}}},
        {{Re(1.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(-32.0)},
         {{"2.0", nullptr},
          {"-1.61803398874989484820458683436578954", "1.17557050458494625833741190927818495"},
          {"-1.61803398874989484820458683436578954", "-1.17557050458494625833741190927818495"},
          {"0.618033988749894848204586834365789538", "1.90211303259030714423287866675931048"},
          {"0.618033988749894848204586834365789538", "-1.90211303259030714423287866675931048"}}},
        {{Re(3.0), Re(-1.0), Re(-2.0)}, {{"-0.66666666666666666666666666666692962", nullptr}, {"1.0", nullptr}}},
        {{Re(1.0), Re(-0.001)}, {{"0.00100000000000000002081668171172168513", nullptr}}},
        {{Re(0.5), Re(-1.25), Re(0.75), Re(2.0)},
         {{"-0.887567999684175343995740626905859328", nullptr},
          {"1.69378399984208767199787031345253523", "-1.27976275737057819440497039350156715"},
          {"1.69378399984208767199787031345253523", "1.27976275737057819440497039350156715"}}},
        {{Re(1.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(0.0), Re(-1.0)},
         {{"-1.0", nullptr},
          {"1.0", nullptr},
          {"-0.809016994374947424102293417182894769", "0.587785252292473129168705954639092473"},
          {"-0.809016994374947424102293417182894769", "-0.587785252292473129168705954639092473"},
          {"0.809016994374947424102293417182894769", "0.587785252292473129168705954639092473"},
          {"0.809016994374947424102293417182894769", "-0.587785252292473129168705954639092473"},
          {"0.309016994374947424102293417182894769", "0.95105651629515357211643933337965524"},
          {"-0.309016994374947424102293417182894769", "0.95105651629515357211643933337965524"},
          {"-0.309016994374947424102293417182894769", "-0.95105651629515357211643933337965524"},
          {"0.309016994374947424102293417182894769", "-0.95105651629515357211643933337965524"}}},
        {{Cx(0.0, 2.0), Cx(1.0, 1.0), Re(-3.0)},
         {{"0.651387818865997323279805316867774544", "-0.651387818865997323279805316867774544"},
          {"-1.15138781886599732327980531686777454", "1.15138781886599732327980531686777454"}}},
        {{Re(0.001), Re(1.0), Re(1.0)},
         {{"-998.998997994985937050866953137830895", nullptr}, {"-1.00100200501404213245133514071431952", nullptr}}},
        {{Re(1.0), Re(1000.0), Re(1.0)},
         {{"-999.998999998999997999994999986332214", nullptr},
          {"-0.00100000100000200000500001400004243905", nullptr}}},
        {{Re(7.0), Re(0.0), Re(-3.0), Re(0.0), Re(1.0), Re(5.0), Re(-2.0)},
         {{"-1.06087388092587638405439605761529201", nullptr},
          {"0.379462187924361951116700723144787256", nullptr},
          {"0.754024683818955975903497886822026424", "0.523804709156210292817557902237636372"},
          {"0.754024683818955975903497886822026424", "-0.523804709156210292817557902237636372"},
          {"-0.413318837318198759434650219587365691", "0.819246821679663716621899363982915252"},
          {"-0.413318837318198759434650219587365691", "-0.819246821679663716621899363982915252"}}},
        {{Re(1.0), Cx(0.0, -1.0), Cx(-1.0, 0.5), Re(2.0)},
         {{"-1.41377133943756568768507871539533181", "0.515752007491677365484796043969784743"},
          {"0.769694608943337777150090718728473444", "-0.658643963228133730128529882796492718"},
          {"0.644076730494227910534987996666069509", "1.14289195573645636464373383882591911"}}},
    };
    return cases;
}

// The table therefore feeds the finders floats and complex values alone. Ints, bools, Fractions
// and mpf values are covered by the SmallCases tests.
std::vector<PyValue> coefficient_values(const RootCase& c) {
    std::vector<PyValue> v;
    for (const Coefficient& k : c.coefficients) v.push_back(k.complex ? C(k.re, k.im) : F(k.re));
    return v;
}

// Labels the failure messages: the agreement tests loop over the whole table inside one test, so
// the test's name does not tell which polynomial failed.
std::string case_text(const RootCase& c) {
    std::string s = "[";
    for (const Coefficient& k : c.coefficients)
        s += k.complex ? "(" + format_float(k.re) + "," + format_float(k.im) + "j) " : format_float(k.re) + " ";
    return s + "]";
}

// A root as two values at 200 bits: the expected one from its text, ours from the value.
struct Approx {
    // 200 bits hold a double or a 100-bit value exactly, so copying an actual root in here adds no
    // error of its own. The real flag records the kind of value: a complex root with a zero
    // imaginary part does not count as real.
    Mpfr re{200}, im{200};
    bool real = false;
};

// A real root gets the imaginary part 0 so that distance can treat both kinds alike; the
// difference in kind survives in the flag alone.
Approx expected_root(const Root& r) {
    // mpfr_set is a macro whose statement expression outlives a temporary argument.
    Approx a{parse_mpf(r.re, 200), parse_mpf(r.im ? r.im : "0", 200), r.im == nullptr};
    return a;
}

// Accepts the kinds of value either finder returns. Whatever is neither complex nor mpf is read as
// a float, so a new kind of root would need its own branch.
Approx actual_root(const PyValue& v) {
    Approx a;
    if (v.is(Tag::Complex)) {
        mpfr_set_d(a.re.get(), v.as_complex().re, MPFR_RNDN);
        mpfr_set_d(a.im.get(), v.as_complex().im, MPFR_RNDN);
    } else if (v.is(Tag::Mpf)) {
        mpfr_set(a.re.get(), v.as_mpf(), MPFR_RNDN);
        // Set explicitly, because distance and the order check read the imaginary part of real
        // roots too.
        mpfr_set_zero(a.im.get(), 1);
        a.real = true;
    } else {
        mpfr_set_d(a.re.get(), v.as_float(), MPFR_RNDN);
        mpfr_set_zero(a.im.get(), 1);
        a.real = true;
    }
    return a;
}

// Subtracts at 200 bits and rounds to double afterwards. Two roots near 1 that differ by 1e-30
// would become the same double if they were rounded first, and the error would read as zero.
double distance(const Approx& a, const Approx& b) {
    Mpfr dr(200), di(200);
    mpfr_sub(dr.get(), a.re.get(), b.re.get(), MPFR_RNDN);
    mpfr_sub(di.get(), a.im.get(), b.im.get(), MPFR_RNDN);
    return std::hypot(mpfr_get_d(dr.get(), MPFR_RNDN), mpfr_get_d(di.get(), MPFR_RNDN));
}

// Double precision is enough here, since the modulus serves merely to scale tolerances.
double size(const Approx& a) { return std::hypot(mpfr_get_d(a.re.get(), MPFR_RNDN), mpfr_get_d(a.im.get(), MPFR_RNDN)); }

// Every expected root has its own actual root of the same kind within tolerance(root) of it
// (conjugate pairs with equal keys may come in either order), and the actual list is
// ordered by |imaginary part|, then real part.
template <class Tolerance>
void expect_roots(const RootCase& c, const std::vector<PyValue>& got, bool exact_complex_order, Tolerance tolerance) {
    const std::string label = case_text(c);
    // A fatal assertion leaves this function but not the caller's loop, so the remaining
    // polynomials are still tested.
    ASSERT_EQ(got.size(), c.roots.size()) << label;
    std::vector<Approx> actual;
    for (const PyValue& v : got) actual.push_back(actual_root(v));
    // Marks the actual roots already taken, so that one good root cannot satisfy two expected
    // ones.
    std::vector<bool> used(actual.size(), false);
    for (const Root& r : c.roots) {
        const Approx want = expected_root(r);
        // The index one past the end means that nothing is chosen yet. Each expected root takes
        // the nearest free actual root, which is unambiguous because the roots of a table entry
        // lie much further apart than the tolerances.
        std::size_t best = actual.size();
        double best_distance = inf;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            const double d = distance(want, actual[i]);
            if (!used[i] && d < best_distance) {
                best = i;
                best_distance = d;
            }
        }
        // Fails when the free roots left are all NaN or infinitely far away: neither compares less
        // than the starting distance, so none of them is picked.
        ASSERT_LT(best, actual.size()) << label;
        used[best] = true;
        // The tolerance is computed from the expected root, so a wildly wrong result cannot widen
        // its own bound.
        EXPECT_LE(best_distance, tolerance(want)) << label << " root " << r.re << " " << (r.im ? r.im : "");
        EXPECT_EQ(actual[best].real, want.real) << label << " root " << r.re;
    }
    for (std::size_t i = 1; i < actual.size(); ++i) {
        // Compares absolute values, so a conjugate pair ties here and falls through to the real
        // parts. Those may be equal, so i and -i pass in either order, while -1 must come before
        // 1.
        const int by_im = mpfr_cmpabs(actual[i - 1].im.get(), actual[i].im.get());
        // Complex roots from the multi-precision finder were sorted before their parts were
        // rounded to doubles: two |im| that differed may have become equal.
        const bool tie_unordered = !exact_complex_order && !actual[i].real;
        EXPECT_TRUE(by_im < 0 ||
                    (by_im == 0 && (tie_unordered || mpfr_lessequal_p(actual[i - 1].re.get(), actual[i].re.get()))))
            << label << " out of order at " << i;
    }
}

// ---- doubles ------------------------------------------------------------------------------

TEST(PolyrootsFloat, AgreesWithMpmath) {
    for (const RootCase& c : root_cases()) {
        const std::vector<PyValue> coefficients = coefficient_values(c);
        // The iteration's own tolerance: 1e-15 times the largest normalised coefficient.
        double largest = 1.0;
        // Dividing by the modulus of the leading coefficient mirrors a monic polynomial, so the
        // leading term contributes 1 and largest cannot end below 1.
        const double lead = std::hypot(c.coefficients[0].re, c.coefficients[0].im);
        for (const Coefficient& k : c.coefficients) largest = std::max(largest, std::hypot(k.re, k.im) / lead);
        const PyResult r = polyroots_float(coefficients);
        // For 0.001x^2 + x + 1 the largest normalised coefficient is 1000, which gives 1e-12, and
        // for the root near -999 the bound grows to about 1e-9. Passing true demands the order by
        // real part for complex ties as well.
        expect_roots(c, roots_of(r), true, [&](const Approx& root) { return 1e-15 * largest * std::max(1.0, size(root)); });
    }
}

TEST(PolyrootsFloat, SmallCases) {
    // Compares position by position, so it checks order as well as value, and it requires floats
    // rather than complex values with a zero imaginary part.
    auto exact = [](std::vector<PyValue> coefficients, std::vector<double> want) {
        const std::vector<PyValue> got = roots_of(polyroots_float(coefficients));
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_TRUE(got[i].is(Tag::Float)) << i;
            EXPECT_TRUE(same_double(got[i].as_float(), want[i])) << i << ": " << got[i].as_float();
        }
    };
    exact(items({I(1), I(-3), I(2)}), {1.0, 2.0});
    exact(items({I(2), I(4)}), {-2.0});
    // The multi-precision finder reports NoConvergence for this same polynomial, see
    // MultipleRootsDoNotConverge.
    exact(items({I(1), I(0), I(0)}), {0.0, 0.0});  // a double root at zero, cleaned to +0.0
    // A bool and a Fraction are accepted as coefficients: x - 3/2 has the root 1.5.
    exact(items({B(true), Q(-3, 2)}), {1.5});
    // A root below 1e-14 in modulus is written as zero.
    exact(items({F(1.0), F(-(1.0 + 1e-15)), F(1e-15)}), {0.0, 1.0});

    const std::vector<PyValue> unit = roots_of(polyroots_float(items({I(1), I(0), I(1)})));
    ASSERT_EQ(unit.size(), 2u);
    for (const PyValue& z : unit) {
        ASSERT_TRUE(z.is(Tag::Complex));
        EXPECT_TRUE(same_double(z.as_complex().re, 0.0));
        // Only the size of the imaginary part is checked, since i and -i have equal sort keys and
        // may come in either order.
        EXPECT_NEAR(std::fabs(z.as_complex().im), 1.0, 1e-15);
    }
}

// The coefficients come from multiplying out: the roots add up to 5 + 1e-12 i and their product is
// 6 + 3e-12 i, so the middle coefficient is the negated sum and the last one is the product.
TEST(PolyrootsFloat, NegligibleImaginaryPartsGiveFloats) {
    // (x - (2 + 1e-12 i)) (x - 3): the imaginary part is below 1e-10 of the root.
    const std::vector<PyValue> got =
        roots_of(polyroots_float(items({I(1), C(-5.0, -1e-12), C(6.0, 3e-12)})));
    ASSERT_EQ(got.size(), 2u);
    ASSERT_TRUE(got[0].is(Tag::Float) && got[1].is(Tag::Float));
    EXPECT_NEAR(got[0].as_float(), 2.0, 1e-14);
    EXPECT_NEAR(got[1].as_float(), 3.0, 1e-14);
}

// With fewer than two coefficients this finder returns an empty list, even for the constant 0. The
// zero-polynomial error needs at least two coefficients with a zero in front. The multi-precision
// finder treats an empty list and a lone zero as errors instead.
TEST(PolyrootsFloat, DegenerateInputs) {
    for (const auto& coefficients : {items({}), items({I(7)}), items({I(0)}), items({F(-0.0)}), items({C(0, 0)})}) {
        const PyResult r = polyroots_float(coefficients);
        ASSERT_TRUE(r && r->is(Tag::List));
        EXPECT_TRUE(r->as_seq().items.empty());
    }
    // Leading zeros are not stripped; -0.0 counts as zero.
    for (const auto& coefficients : {items({I(0), I(1), I(2)}), items({F(-0.0), I(1)}), items({C(0, -0.0), I(1)})})
        EXPECT_TRUE(is_error(polyroots_float(coefficients), ErrorKind::Value, zero_polynomial));
}

// The first input shows that conversion precedes the shortcut for a single coefficient, the second
// that it precedes the check for a leading zero, and the third that the last coefficient is
// converted too.
TEST(PolyrootsFloat, ConversionErrorsComeFirst) {
    // The expected error is taken from to_float itself, so this test pins where the error comes
    // from and not its wording.
    const PyError text_error = to_float(S("a")).error();
    EXPECT_EQ(polyroots_float(items({S("a")})).error(), text_error);
    EXPECT_EQ(polyroots_float(items({I(0), S("a")})).error(), text_error);
    EXPECT_EQ(polyroots_float(items({I(1), I(2), None()})).error(), to_float(None()).error());
}

// An infinite leading coefficient belongs here, whereas an infinite later one ends as
// NoConvergence in the next test.
TEST(PolyrootsFloat, NonFiniteApproximationsFail) {
    for (const auto& coefficients : {items({I(1), F(std::nan("")), I(1)}), items({F(inf), I(1), I(1)}),
                                     items({C(1, std::nan("")), I(2)})})
        EXPECT_TRUE(is_error(polyroots_float(coefficients), ErrorKind::Unsupported, "polyroots did not converge"));
}

// Both 1e16 / 1 and 1 / 1e-16 normalise to 1e16, which makes the tolerance 1e-15 * 1e16 = 10. With
// 1e14 it is 0.1, and the iteration starts.
TEST(PolyrootsFloat, NoSweepMeansNoConvergence) {
    // A normalised coefficient beyond 1e15 lifts the tolerance above every starting
    // correction: no sweep runs, and the polished starting points are not roots.
    for (const auto& coefficients :
         {items({I(1), F(1e16), I(1)}), items({F(1e-16), I(1)}), items({I(1), F(inf), I(1)})})
        EXPECT_TRUE(is_error(polyroots_float(coefficients), ErrorKind::Other, "NoConvergence"));
    // Just below the threshold the iteration runs and finds both roots.
    const std::vector<PyValue> got = roots_of(polyroots_float(items({I(1), F(1e14), I(1)})));
    ASSERT_EQ(got.size(), 2u);
    // The roots multiply to 1 and add up to -1e14, so they lie near -1e14 and -1e-14. Dividing by
    // those values makes the checks relative; a small root written as zero would give the ratio 0
    // and fail.
    EXPECT_NEAR(got[0].as_float() / -1e14, 1.0, 1e-15);
    EXPECT_NEAR(got[1].as_float() / -1e-14, 1.0, 1e-12);
}

// The polynomial is (x - 1)^4. Near a fourfold root an error of 1e-16 in the value shifts the root
// by about its fourth root, 1e-4, hence the loose bound of 1e-3.
TEST(PolyrootsFloat, SweepLimitIsNotAnError) {
    // A fourfold root converges too slowly for 200 sweeps; the approximations come back.
    const std::vector<PyValue> got = roots_of(polyroots_float(items({I(1), I(-4), I(6), I(-4), I(1)})));
    ASSERT_EQ(got.size(), 4u);
    for (const PyValue& z : got) {
        // The approximations may come back as floats or as complex values, so both are brought to
        // one form before measuring the distance from 1.
        const ComplexParts c = z.is(Tag::Complex) ? z.as_complex() : ComplexParts{z.as_float(), 0.0};
        EXPECT_LT(std::hypot(c.re - 1.0, c.im), 1e-3);
    }
}

// ---- multi-precision ------------------------------------------------------------------------

TEST(PolyrootsMpf, AgreesWithMpmathAt100Bits) {
    AtPrecision precision(100);
    for (const RootCase& c : root_cases()) {
        const std::vector<PyValue> coefficients = coefficient_values(c);
        // Called directly rather than through mp_roots, so that a declined polynomial is reported
        // as such and not as an error result.
        const std::optional<PyResult> r = polyroots_mpf(coefficients);
        ASSERT_TRUE(r.has_value()) << case_text(c);
        const std::vector<PyValue> got = roots_of(*r);
        for (const PyValue& v : got) {
            // The precision must be exactly the working one; a root kept at more or fewer bits
            // fails even if its value is right.
            if (v.is(Tag::Mpf)) EXPECT_EQ(mpfr_get_prec(v.as_mpf()), 100) << case_text(c);
            else EXPECT_TRUE(v.is(Tag::Complex)) << case_text(c);
        }
        // Real roots carry the working precision, 2^(1 - p) relative; complex roots are
        // doubles, good to their last bit.
        expect_roots(c, got, false, [](const Approx& root) {
            // The scale never drops below 1, so roots smaller than 1 are held to an absolute
            // bound: the root 0.001 may be off by 2^-99, about 1.6e-30. For complex roots 2.3e-16
            // is just above 2^-52, the spacing of doubles from 1 to 2.
            const double scale = std::max(1.0, size(root));
            return root.real ? std::ldexp(scale, -99) : 2.3e-16 * scale;
        });
    }
}

TEST(PolyrootsMpf, SmallCases) {
    AtPrecision precision(100);
    const std::vector<PyValue> two = roots_of(mp_roots({I(1), I(-3), I(2)}));
    ASSERT_EQ(two.size(), 2u);
    ASSERT_TRUE(two[0].is(Tag::Mpf) && two[1].is(Tag::Mpf));
    EXPECT_EQ(mpf_double(two[0]), 1.0);
    EXPECT_EQ(mpf_double(two[1]), 2.0);

    const std::vector<PyValue> unit = roots_of(mp_roots({I(1), I(0), I(1)}));
    ASSERT_EQ(unit.size(), 2u);
    for (const PyValue& z : unit) {
        ASSERT_TRUE(z.is(Tag::Complex));
        EXPECT_TRUE(same_double(z.as_complex().re, 0.0));
        EXPECT_EQ(std::fabs(z.as_complex().im), 1.0);
    }

    // Every kind of real coefficient: Fraction, bool, int, mpf.
    const PyResult five_quarters = make_mpf(S("1.25"));
    ASSERT_TRUE(five_quarters.has_value());
    const std::vector<PyValue> mixed = roots_of(mp_roots({Q(1, 3), B(true), *five_quarters}));
    ASSERT_EQ(mixed.size(), 2u);
    // x^2 + 3x + 3.75 after normalising: x = -3/2 +- i sqrt(6)/2.
    for (const PyValue& z : mixed) {
        ASSERT_TRUE(z.is(Tag::Complex));
        // Doubles near 1.5 are 2.2e-16 apart, so this bound in effect demands exactly -1.5.
        EXPECT_NEAR(z.as_complex().re, -1.5, 1e-16);
        EXPECT_NEAR(std::fabs(z.as_complex().im), 1.224744871391589, 1e-15);
    }

    // A root whose imaginary part is below 2^(1 - p) is real: (x - (2 + 2^-120 i)) (x - 3).
    const double tiny = std::ldexp(1.0, -120);
    const std::vector<PyValue> near_real = roots_of(mp_roots({I(1), C(-5.0, -tiny), C(6.0, 3 * tiny)}));
    ASSERT_EQ(near_real.size(), 2u);
    ASSERT_TRUE(near_real[0].is(Tag::Mpf) && near_real[1].is(Tag::Mpf));
    EXPECT_EQ(mpf_double(near_real[0]), 2.0);
    EXPECT_EQ(mpf_double(near_real[1]), 3.0);
}

TEST(PolyrootsMpf, DegenerateInputsAndErrors) {
    AtPrecision precision(100);
    EXPECT_TRUE(is_error(mp_roots({}), ErrorKind::Value, zero_polynomial));
    EXPECT_TRUE(is_error(mp_roots({I(0)}), ErrorKind::Value, zero_polynomial));
    EXPECT_TRUE(is_error(mp_roots({C(0.0, -0.0)}), ErrorKind::Value, zero_polynomial));
    // Among lone constants it is zero that is refused. NaN and -inf count as nonzero constants and
    // give an empty list, just as 7 does.
    for (const PyValue& constant : {I(7), F(std::nan("")), F(-inf)}) {
        const PyResult r = mp_roots({constant});
        ASSERT_TRUE(r && r->is(Tag::List));
        EXPECT_TRUE(r->as_seq().items.empty());
    }
    // Unlike the double-precision finder, a zero leading coefficient is a division by zero.
    EXPECT_TRUE(is_error(mp_roots({I(0), I(1)}), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(mp_roots({F(-0.0), I(1), I(2)}), ErrorKind::ZeroDivision));
    EXPECT_TRUE(is_error(mp_roots({C(0, 0), I(1)}), ErrorKind::ZeroDivision));
}

// The first polynomial is (x - 1)^4 again. The double-precision finder hands back its last
// approximations for it, while this one must report an error, so the two cannot stand in for each
// other on multiple roots.
TEST(PolyrootsMpf, MultipleRootsDoNotConverge) {
    AtPrecision precision(100);
    EXPECT_TRUE(is_error(mp_roots({I(1), I(-4), I(6), I(-4), I(1)}), ErrorKind::Other, "NoConvergence"));
    EXPECT_TRUE(is_error(mp_roots({I(1), I(0), I(0)}), ErrorKind::Other, "NoConvergence"));
}

TEST(PolyrootsMpf, DeclinesWhatItCannotRead) {
    {
        AtPrecision precision(100);
        // Declining is an empty optional and not an error result, so the caller can tell "not
        // handled here" from "failed".
        EXPECT_FALSE(polyroots_mpf(items({I(1), S("a")})).has_value());
        EXPECT_FALSE(polyroots_mpf(items({None(), I(1)})).has_value());
    }
    {
        // One bit past the highest precision accepted: the block below succeeds at 1000. The
        // polynomial itself is one that SmallCases solves at 100 bits.
        AtPrecision precision(1001);
        EXPECT_FALSE(polyroots_mpf(items({I(1), I(-3), I(2)})).has_value());
        // The checks on the number of coefficients come before the precision's.
        EXPECT_TRUE(is_error(mp_roots({}), ErrorKind::Value, zero_polynomial));
        const PyResult constant = mp_roots({I(7)});
        ASSERT_TRUE(constant && constant->as_seq().items.empty());
    }
    {
        AtPrecision precision(1000);
        const std::vector<PyValue> got = roots_of(mp_roots({I(1), I(0), I(-2)}));
        ASSERT_EQ(got.size(), 2u);
        // Both roots of x^2 - 2 are real, so they are ordered by value and the second one is the
        // positive root.
        ASSERT_TRUE(got[1].is(Tag::Mpf));
        EXPECT_EQ(mpfr_get_prec(got[1].as_mpf()), 1000);
        Mpfr root2(1000);
        mpfr_sqrt_ui(root2.get(), 2, MPFR_RNDN);
        mpfr_sub(root2.get(), root2.get(), got[1].as_mpf(), MPFR_RNDN);
        // Near 1.41 the last bit at 1000 bits is worth 2^-999, so staying below 2^-998 allows an
        // error of one unit in the last place. The difference is still within the range of a
        // double.
        EXPECT_LT(std::fabs(mpfr_get_d(root2.get(), MPFR_RNDN)), std::ldexp(1.0, -998));
    }
}

TEST(PolyrootsMpf, ComplexArithmetic) {
    // 64 bits hold any double exactly, so the operands below are exactly the numbers written.
    auto c = [](double re, double im) {
        MpComplex z{Mpfr(64), Mpfr(64)};
        mpfr_set_d(z.re.get(), re, MPFR_RNDN);
        mpfr_set_d(z.im.get(), im, MPFR_RNDN);
        return z;
    };
    const auto q = mp_complex_div(c(1, 2), c(3, -4), 100);
    ASSERT_TRUE(q.has_value());
    // Multiplying by the conjugate gives (1 + 2i)(3 + 4i) / 25 = (-5 + 10i) / 25. The 100-bit
    // quotients are rounded to double before they are compared with the literals.
    EXPECT_EQ(mpfr_get_d(q->re.get(), MPFR_RNDN), -0.2);  // (1 + 2i) / (3 - 4i) = -0.2 + 0.4i
    EXPECT_EQ(mpfr_get_d(q->im.get(), MPFR_RNDN), 0.4);
    // A divisor counts as zero when both parts are zero, whatever their signs.
    EXPECT_TRUE(is_error(mp_complex_div(c(1, 2), c(0, -0.0), 100), ErrorKind::ZeroDivision));

    EXPECT_EQ(mpfr_get_d(mp_complex_abs(c(3, 4), 100).get(), MPFR_RNDN), 5.0);
    EXPECT_EQ(mpfr_get_d(mp_complex_abs(c(-3, 0), 100).get(), MPFR_RNDN), 3.0);
    // NaN wins over infinity here, unlike in std::hypot and mpfr_hypot, which return infinity when
    // either part is infinite. Swapping one of those in without a NaN check would break this line.
    EXPECT_TRUE(mpfr_nan_p(mp_complex_abs(c(inf, std::nan("")), 100).get()));
    EXPECT_TRUE(mpfr_inf_p(mp_complex_abs(c(-inf, 1), 100).get()));

    // NaN after the first element is passed over; in first place it stays.
    std::vector<Mpfr> v;
    for (double x : {1.0, std::nan(""), 3.0, 2.0}) {
        v.emplace_back(64);
        mpfr_set_d(v.back().get(), x, MPFR_RNDN);
    }
    EXPECT_EQ(mpfr_get_d(mp_greatest(v).get(), MPFR_RNDN), 3.0);
    // The 3 and the 2 are still in the list, so the result now depends on where the NaN stands and
    // not merely on whether there is one.
    mpfr_set_nan(v[0].get());
    EXPECT_TRUE(mpfr_nan_p(mp_greatest(v).get()));

    // Roots order by |imaginary part| first, then by real part.
    EXPECT_TRUE(mpc_root_less(c(5, -1), c(-5, 2)));
    EXPECT_TRUE(mpc_root_less(c(-5, 1), c(5, -1)));
    EXPECT_FALSE(mpc_root_less(c(5, -1), c(-5, 1)));
    EXPECT_TRUE(mpc_root_less(c(1, std::nan("")), c(2, 0)));  // unordered: the real parts decide
}

}  // namespace
}  // namespace vel

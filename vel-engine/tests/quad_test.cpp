// Numerical integration of function values: tanh-sinh on finite intervals, adaptive
// Gauss-Kronrod on infinite ones, and the way failures of the integrand are treated.
#include "lib/calculus_private.hpp"
#include "lib/lib.hpp"
#include "lib/mpmath.hpp"
#include "runtime_values.hpp"

#include <cmath>
#include <limits>
#include <vector>

namespace vel {
namespace {

using namespace vel::test;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double pi = 3.141592653589793;

// A function value of one float argument computed by a C++ lambda on doubles.
template <class G>
PyValue fn(G g) {
    return make_function([g](std::span<const PyValue> args) -> PyResult { return g(args[0].as_float()); });
}

// Like fn, but counts its calls.
template <class G>
PyValue counted(int& calls, G g) {
    return make_function([g, &calls](std::span<const PyValue> args) -> PyResult {
        ++calls;
        return g(args[0].as_float());
    });
}

PyResult value(double x) { return F(x); }

double as_float(const PyResult& r) {
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().diagnostic());
    if (!r) return std::nan("");
    EXPECT_TRUE(r->is(Tag::Float)) << type_name(*r);
    return r->as_float();
}

// Sets the working precision for one test and puts 53 bits back.
struct Precision {
    explicit Precision(std::uint64_t bits) { script_thread_state.working_precision = bits; }
    ~Precision() { script_thread_state.working_precision = 53; }
};

// ---- finite intervals --------------------------------------------------------------------

TEST(QuadFinite, PolynomialsAndSmoothFunctionsToDoublePrecision) {
    // x**2 through the runtime's own operators, as a procedure would write it.
    const PyValue square = make_function([](std::span<const PyValue> args) { return op_mul(args[0], args[0]); });
    EXPECT_NEAR(as_float(quad_float(square, L({I(0), I(1)}))), 1.0 / 3.0, 1e-16);

    const PyValue sine = make_function([](std::span<const PyValue> args) { return math_call("sin", args[0]); });
    EXPECT_NEAR(as_float(quad_float(sine, L({I(0), F(pi)}))), 2.0, 1e-15);

    const PyValue gauss = fn([](double x) { return value(std::exp(-x * x)); });
    EXPECT_NEAR(as_float(quad_float(gauss, T({F(-3), F(3)}))), 1.7724146965190428, 1e-15);
}

TEST(QuadFinite, EndpointSingularitiesAreIntegrable) {
    // log(1 - x) fails with a domain error at x = 1: nodes that rounded onto the end are
    // taken at the float below it, where it is defined.
    const PyValue log_one_minus =
        make_function([](std::span<const PyValue> args) -> PyResult {
            auto d = op_sub(I(1), args[0]);
            if (!d) return d;
            return math_call("log", *d);
        });
    EXPECT_NEAR(as_float(quad_float(log_one_minus, L({I(0), I(1)}))), -1.0, 1e-15);

    // 1/sqrt(x) on [0, 1]: nodes come close to 0 but never onto it.
    const PyValue inv_sqrt = fn([](double x) { return value(1.0 / std::sqrt(x)); });
    EXPECT_NEAR(as_float(quad_float(inv_sqrt, L({I(0), I(1)}))), 2.0, 1e-15);
}

// Integrable singularities at the ends, against mpmath at 50 digits. The usual last node
// (w = 2^-63) cut off 2 sqrt(2^-64) of 1/sqrt(x); next to an end other than 0 the floats
// are 2^-53 of it apart, closer than the nodes want to come.
TEST(QuadFinite, SingularEndsAgreeWithMpmath) {
    using Fn = double (*)(double);
    const struct {
        const char* name;
        Fn f;
        double a, b, want;
    } cases[] = {
        {"1/sqrt(x)", [](double x) { return 1.0 / std::sqrt(x); }, 0, 1, 2.0},
        {"x^-0.9", [](double x) { return std::pow(x, -0.9); }, 0, 1, 10.0},
        {"1/sqrt(1-x)", [](double x) { return 1.0 / std::sqrt(1.0 - x); }, 0, 1, 2.0},
        {"1/sqrt(1-x^2)", [](double x) { return 1.0 / std::sqrt(1.0 - x * x); }, -1, 1, pi},
        {"(1-x)^-0.9", [](double x) { return std::pow(1.0 - x, -0.9); }, 0, 1, 10.0},
        {"log(1-x)", [](double x) { return std::log(1.0 - x); }, 0, 1, -1.0},
        {"1/sqrt(3-x)", [](double x) { return 1.0 / std::sqrt(3.0 - x); }, 2, 3, 2.0},
        {"log(x) log(1-x)", [](double x) { return std::log(x) * std::log(1.0 - x); }, 0, 1, 0.35506593315177356},
        {"1/sqrt(x(1-x))", [](double x) { return 1.0 / std::sqrt(x * (1.0 - x)); }, 0, 1, pi},
    };
    for (const auto& c : cases) {
        const PyValue f = fn([g = c.f](double x) { return value(g(x)); });
        EXPECT_NEAR(as_float(quad_float(f, L({F(c.a), F(c.b)}))), c.want, 2e-14 * std::fabs(c.want)) << c.name;
    }
}

TEST(QuadFinite, ConsecutiveIntervalsAndReversedOrder) {
    const PyValue cube = fn([](double x) { return value(x * x * x - x + 0.5); });
    const double a = as_float(quad_float(cube, L({I(0), I(1)})));
    const double b = as_float(quad_float(cube, L({I(1), I(2)})));
    EXPECT_EQ(as_float(quad_float(cube, L({I(0), I(1), I(2)}))), a + b);
    // The formula with a > b meets the same nodes with a negated weight.
    EXPECT_EQ(as_float(quad_float(cube, L({I(1), I(0)}))), -a);
    EXPECT_NEAR(a, 0.25, 1e-16);  // 1/4 - 1/2 + 1/2
    EXPECT_NEAR(b, 3.75 - 1.5 + 0.5, 1e-15);
}

TEST(QuadFinite, EqualPointsNeverCallTheFunction) {
    int calls = 0;
    const PyValue f = counted(calls, [](double x) { return value(x); });
    const PyResult r = quad_float(f, L({I(1), F(1.0)}));
    EXPECT_TRUE(same_double(as_float(r), 0.0));
    EXPECT_EQ(calls, 0);
    // Not even whether it can be called is looked at.
    EXPECT_TRUE(same_double(as_float(quad_float(None(), L({I(1), I(1)}))), 0.0));
    // An empty interval between two others adds nothing and costs nothing.
    const double whole = as_float(quad_float(f, L({I(0), I(1)})));
    const int per_interval = calls;
    EXPECT_EQ(as_float(quad_float(f, L({I(0), I(1), I(1)}))), whole);
    EXPECT_EQ(calls, 2 * per_interval);
}

TEST(QuadFinite, ComplexValues) {
    const PyValue f = fn([](double x) -> PyResult { return C(x, 2.0 * x); });
    const PyResult r = quad_float(f, L({I(0), I(1)}));
    ASSERT_TRUE(r && r->is(Tag::Complex));
    EXPECT_NEAR(r->as_complex().re, 0.5, 1e-16);
    EXPECT_NEAR(r->as_complex().im, 1.0, 1e-16);

    // The imaginary parts over [-1, 0] and [0, 1] are exact negatives: the sum is a float.
    const PyValue g = fn([](double x) -> PyResult { return C(1.0, x); });
    EXPECT_NEAR(as_float(quad_float(g, L({I(-1), I(0), I(1)}))), 2.0, 1e-15);
}

TEST(QuadFinite, ResultsThatAreNotFloatsGoThroughToFloat) {
    const PyValue ints = make_function([](std::span<const PyValue>) -> PyResult { return I(3); });
    EXPECT_NEAR(as_float(quad_float(ints, L({I(0), I(2)}))), 6.0, 1e-15);
    const PyValue text = make_function([](std::span<const PyValue>) -> PyResult { return S("x"); });
    EXPECT_EQ(quad_float(text, L({I(0), I(2)})).error(), to_float(S("x")).error());
}

// ---- failures ------------------------------------------------------------------------------

TEST(QuadErrors, PointsAreReadBeforeTheFunction) {
    const PyValue f = fn([](double x) { return value(x); });
    EXPECT_TRUE(is_error(quad_float(f, L({I(0)})), ErrorKind::Type, "quad needs at least two points"));
    EXPECT_TRUE(is_error(quad_float(None(), L({})), ErrorKind::Type, "quad needs at least two points"));
    // A point that is not a number fails with its conversion error, even when it is the only one.
    EXPECT_EQ(quad_float(f, L({I(0), S("a")})).error(), to_float(S("a")).error());
    EXPECT_EQ(quad_float(f, L({S("a")})).error(), to_float(S("a")).error());
    EXPECT_EQ(quad_float(f, I(3)).error(), iter_items(I(3)).error());
}

TEST(QuadErrors, ANonFunctionFailsAtItsFirstEvaluation) {
    EXPECT_TRUE(is_error(quad_float(I(2), L({I(0), I(1)})), ErrorKind::Type, "object is not callable"));
    EXPECT_TRUE(is_error(quad_float(I(2), L({I(0), F(inf)})), ErrorKind::Type, "object is not callable"));
}

TEST(QuadErrors, FailuresInsideTheIntervalAreReturned) {
    const PyError boom{ErrorKind::Value, "boom"};
    // At the centre.
    const PyValue at_centre = fn([&](double x) -> PyResult {
        if (x == 0.5) return std::unexpected(boom);
        return F(x);
    });
    EXPECT_EQ(quad_float(at_centre, L({I(0), I(1)})).error(), boom);
    // At a node strictly inside, met on a later level.
    const PyValue near_end = fn([&](double x) -> PyResult {
        if (x > 0.999) return std::unexpected(boom);
        return F(x);
    });
    EXPECT_EQ(quad_float(near_end, L({I(0), I(1)})).error(), boom);
    // Anywhere in the adaptive rule.
    const PyValue far_out = fn([&](double x) -> PyResult {
        if (x > 100.0) return std::unexpected(boom);
        return F(std::exp(-x));
    });
    EXPECT_EQ(quad_float(far_out, L({I(0), F(inf)})).error(), boom);
}

TEST(QuadErrors, TheIntegrandIsNeverEvaluatedAtAnEnd) {
    // A node that rounds onto an end is taken at the float next to it, inside.
    std::vector<double> seen;
    const PyValue record = fn([&](double x) -> PyResult {
        seen.push_back(x);
        return F(x);
    });
    ASSERT_TRUE(call_at_node(record, 1.0, 0.0, 1.0).has_value());
    ASSERT_TRUE(call_at_node(record, 1.5, 0.0, 1.0).has_value());
    ASSERT_TRUE(call_at_node(record, 0.0, 1.0, 0.0).has_value());
    ASSERT_TRUE(call_at_node(record, 0.25, 1.0, 0.0).has_value());
    EXPECT_EQ(seen, (std::vector<double>{std::nextafter(1.0, 0.0), std::nextafter(1.0, 0.0), 0x1p-1074, 0.25}));

    // Over whole integrals, finite and infinite, before and after the change of variable: an
    // integrand that fails at its ends (and at infinity) is never asked there.
    const PyError boom{ErrorKind::Value, "boom"};
    for (const auto& [a, b] : std::vector<std::pair<double, double>>{{0, 1}, {1, 0}, {-1, 3}, {0, inf}, {2, inf},
                                                                     {-inf, 0}, {-inf, inf}, {-inf, -2}}) {
        int at_end = 0;
        // Singular at the finite end (at 0 for the whole line, where its halves meet).
        const double singular = std::isfinite(a) ? a : std::isfinite(b) ? b : 0.0;
        const PyValue f = fn([&, a = a, b = b](double x) -> PyResult {
            if (x == a || x == b || !std::isfinite(x)) {
                ++at_end;
                return std::unexpected(boom);
            }
            return F(1.0 / (std::sqrt(std::fabs(x - singular)) * (1.0 + x * x)));
        });
        EXPECT_TRUE(quad_float(f, L({F(a), F(b)})).has_value()) << a << " " << b;
        EXPECT_EQ(at_end, 0) << a << " " << b;
    }
}

TEST(QuadErrors, AnIntervalWithNoFloatInsideIsRefused) {
    int calls = 0;
    const PyValue f = counted(calls, [](double x) { return value(x); });
    EXPECT_TRUE(is_error(quad_float(f, L({F(1.0), F(std::nextafter(1.0, 2.0))})), ErrorKind::Value,
                         "quad needs a float strictly between the ends of each interval"));
    EXPECT_EQ(calls, 0);
    // Two floats apart: one inside.
    EXPECT_TRUE(quad_float(f, L({F(1.0), F(std::nextafter(std::nextafter(1.0, 2.0), 2.0))})).has_value());
}

TEST(QuadErrors, AResultThatIsNotFiniteIsRefused) {
    const PyError none{ErrorKind::Value, "quad found no finite value of the integral"};
    // Infinite inside the interval, not at an end.
    const PyValue spike = fn([](double x) { return value(x == 0.5 ? HUGE_VAL : 1.0); });
    EXPECT_EQ(quad_float(spike, L({I(0), I(1)})).error(), none);
    // A sum past the largest float (e^800).
    const PyValue grow = fn([](double x) { return value(std::exp(x)); });
    EXPECT_EQ(quad_float(grow, L({I(0), I(800)})).error(), none);
    const PyValue not_a_number = fn([](double x) -> PyResult { return C(x, std::nan("")); });
    EXPECT_EQ(quad_float(not_a_number, L({I(0), I(1)})).error(), none);
}

// ---- the error estimate --------------------------------------------------------------------

// A value is returned only when the rule's own error estimate is below 2^-30 of the
// integral's scale, the larger of its value and the integral of |f|.
TEST(QuadEstimate, AValueItsEstimateDoesNotSupportIsRefused) {
    const PyError unsettled{ErrorKind::Value, "quad could not settle the integral: its error estimate is not small against the integral of |f|"};
    const struct {
        const char* name;
        double (*f)(double);
        double a, b;
    } cases[] = {
        // Oscillating over an infinite interval: the bisection runs out on the swings
        // (the sum was -1.579 for pi/2).
        {"sin(x)/x", [](double x) { return std::sin(x) / x; }, 0.0, inf},
        // Barely integrable at 0: half of the integral (1000 Gamma(0.001)) lies below the
        // smallest float (the sum was 509 for 999.4).
        {"x^-0.999 e^-x", [](double x) { return std::pow(x, -0.999) * std::exp(-x); }, 0.0, inf},
        // A tail that falls as 1/(x ln^2 x): 1/710 of the integral lies past the largest
        // float (the sum was 0.998591 for 1).
        {"1/(x ln^2 x)", [](double x) { return 1.0 / (x * std::log(x) * std::log(x)); }, std::exp(1.0), inf},
        // The same at a finite end: the integral of 1/(x (1 + ln^2 x)) below 1e-308 is 1/710.
        {"1/(x (1 + ln^2 x))", [](double x) { return 1.0 / (x * (1.0 + std::log(x) * std::log(x))); }, 0.0, 1.0},
        // Oscillating over an infinite interval, slowly decaying: the bisection still halves
        // its estimate but not by the rounds it is given (0.5778624 for 0.5778637).
        {"cos(x)/(1+x^2)", [](double x) { return std::cos(x) / (1.0 + x * x); }, 0.0, inf},
        // 1 - cos(x) rounded in doubles: below 1e-8 its values are 0 or 1.1e-16 / x^2, and
        // the levels, which would converge on their integral (1e-8 off), differ more at
        // each level than at the one before.
        {"(1 - cos(x))/x^2", [](double x) { return (1.0 - std::cos(x)) / (x * x); }, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        const PyValue f = fn([g = c.f](double x) { return value(g(x)); });
        const PyResult r = quad_float(f, L({F(c.a), F(c.b)}));
        EXPECT_TRUE(!r && r.error() == unsettled) << c.name << ": " << (r ? repr_value(*r) : r.error().diagnostic());
    }
    // A spike narrower than the nodes' spacing: zero at every node, which shows nothing of
    // its integral (sqrt(pi) 1e-10).
    const PyValue spike = fn([](double x) { return value(std::exp(-x * x / 1e-20)); });
    EXPECT_TRUE(is_error(quad_float(spike, L({F(-inf), F(inf)})), ErrorKind::Value,
                         "quad found the integrand 0 at every node, which does not show that its integral is 0"));
}

// An integral that cancels to 0, or nearly, is settled against the integral of |f|: its
// value is within 1e-13 of that of 0 (or of its small value). The integrals of |f| by
// mpmath at 30 digits.
TEST(QuadEstimate, IntegralsThatCancelAreSettledAgainstTheIntegralOfTheirSize) {
    const double two_pi = 2.0 * pi;
    const struct {
        const char* name;
        double (*f)(double);
        double a, b, want, of_size;
        std::uint64_t bits;
    } cases[] = {
        {"sin", [](double x) { return std::sin(x); }, 0.0, two_pi, 0.0, 4.0, 53},
        {"cos", [](double x) { return std::cos(x); }, 0.0, pi, 0.0, 2.0, 53},
        {"sin(3x)", [](double x) { return std::sin(3.0 * x); }, 0.0, two_pi, 0.0, 4.0, 53},
        {"sin(50x)", [](double x) { return std::sin(50.0 * x); }, 0.0, pi, 0.0, 2.0, 53},
        {"sin(50x)", [](double x) { return std::sin(50.0 * x); }, 0.0, pi, 0.0, 2.0, 100},
        {"sin(50x)", [](double x) { return std::sin(50.0 * x); }, 0.0, pi, 0.0, 2.0, 1000},
        {"x - 1/2", [](double x) { return x - 0.5; }, 0.0, 1.0, 0.0, 0.25, 53},
        {"x - 1/2", [](double x) { return x - 0.5; }, 0.0, 1.0000001, 5.000000502919336e-08, 0.25000005000000503, 53},
        {"x^3 - x + 1/4", [](double x) { return x * x * x - x + 0.25; }, 0.0, 1.0, 0.0, 0.10142822454108212, 53},
        {"x e^-x^2", [](double x) { return x * std::exp(-x * x); }, -inf, inf, 0.0, 1.0, 53},
        {"sin(x) e^-x^2", [](double x) { return std::sin(x) * std::exp(-x * x); }, -inf, inf, 0.0, 0.8488772760858142, 53},
        {"ln x / (1 + x^2)", [](double x) { return std::log(x) / (1.0 + x * x); }, 0.0, inf, 0.0, 1.8319311883544380, 53},
        {"ln x / (1 + x)^2", [](double x) { return std::log(x) / ((1.0 + x) * (1.0 + x)); }, 0.0, inf, 0.0, 1.3862943611198906, 53},
        // 1.8e-54 over the line.
        {"e^-x^2 cos(50x)", [](double x) { return std::exp(-x * x) * std::cos(50.0 * x); }, -inf, inf, 0.0, 1.1283791921826329, 53},
    };
    for (const auto& c : cases) {
        Precision precision(c.bits);
        const PyValue f = fn([g = c.f](double x) { return value(g(x)); });
        const PyResult r = quad_float(f, L({F(c.a), F(c.b)}));
        EXPECT_LE(std::fabs(as_float(r) - c.want), 1e-13 * c.of_size) << c.name << " at " << c.bits << " bits";
    }
}

// An integrand that oscillates faster than the last level's nodes resolve takes further
// levels while they narrow the estimate; one that never settles stops at the level cap.
// mpmath at 50 digits.
TEST(QuadEstimate, LevelsGoOnWhileTheyNarrowTheEstimate) {
    const PyValue sine_squared = fn([](double x) { return value(std::sin(50.0 * x) * std::sin(50.0 * x)); });
    EXPECT_NEAR(as_float(quad_float(sine_squared, L({I(0), F(pi)}))), pi / 2, 1e-13 * pi / 2);
    const PyValue ramp = fn([](double x) { return value(x * std::sin(200.0 * x)); });
    const double want = -0.0024577708074653794;
    EXPECT_NEAR(as_float(quad_float(ramp, L({I(0), I(1)}))), want, 1e-13 * -want);
    // sin(1/x) / x near 0 oscillates without end, its levels narrowing the estimate all the
    // way: they stop at the cap of 2^-10 (some 7000 calls), refused; sin(1/x)'s differences
    // grow sooner.
    for (double (*g)(double) : {+[](double x) { return std::sin(1.0 / x) / x; }, +[](double x) { return std::sin(1.0 / x); }}) {
        int calls = 0;
        const PyValue endless = counted(calls, [g](double x) { return value(g(x)); });
        EXPECT_TRUE(is_error(quad_float(endless, L({I(0), I(1)})), ErrorKind::Value,
                             "quad could not settle the integral: its error estimate is not small against the integral of |f|"));
        EXPECT_LE(calls, 8000);
    }
}

// 1 - cos(x) cancels near 0: in doubles its values there carry their rounding, 1e-8 of the
// integral, which no level takes out. A function that computes at the working precision
// is asked again at 128 bits, and its integral settles; one in doubles is refused (above).
TEST(QuadEstimate, AnIntegrandThatCancelsIsAskedAgainWithMoreDigits) {
    int calls = 0;
    const PyValue versine = make_function([&calls](std::span<const PyValue> args) -> PyResult {
        ++calls;
        const PyValue& x = args[0];
        auto c = mpmath_call("cos", std::span<const PyValue>(&x, 1));
        if (!c) return c;
        auto top = op_sub(I(1), *c);
        if (!top) return top;
        auto square = op_mul(x, x);
        if (!square) return square;
        return op_truediv(*top, *square);
    });
    const double want = 0.48638537623532273;  // mpmath at 50 digits
    EXPECT_NEAR(as_float(quad_float(versine, L({I(0), I(1)}))), want, 1e-13 * want);
    EXPECT_LE(calls, 2000);
    EXPECT_EQ(script_thread_state.working_precision, 53u);
}

TEST(QuadEstimate, SmallIntegralsGoOnUntilTheyAgreeRelatively) {
    // mpmath's stop on absolute differences ends an integral of 1e-12 at its second level;
    // the levels then go on until they support it, and give it to within an ulp.
    const PyValue identity = fn([](double x) { return value(x); });
    const double b = 1.000000000001;
    const double want = (b - 1.0) * (b + 1.0) / 2.0;  // b - 1 and b + 1 are exact
    EXPECT_NEAR(as_float(quad_float(identity, L({I(1), F(b)}))), want, 4e-16 * want);
    const PyValue tiny = fn([](double x) { return value(1e-30 * std::exp(-x)); });
    EXPECT_NEAR(as_float(quad_float(tiny, L({I(0), I(1)}))), 1e-30 * (1.0 - std::exp(-1.0)), 1e-45);
    // An integral that is exactly 0 by symmetry sums to exactly 0 at every level.
    const PyValue odd = fn([](double x) { return value(std::sin(x)); });
    EXPECT_TRUE(same_double(as_float(quad_float(odd, L({I(-1), I(1)}))), 0.0));
}

// ---- infinite intervals --------------------------------------------------------------------

TEST(QuadInfinite, StandardIntegrals) {
    const PyValue decay = make_function([](std::span<const PyValue> args) -> PyResult {
        auto minus = op_neg(args[0]);
        if (!minus) return minus;
        return math_call("exp", *minus);
    });
    const double one = as_float(quad_float(decay, L({I(0), F(inf)})));
    EXPECT_NEAR(one, 1.0, 1e-14);
    // Reversed ends negate.
    EXPECT_EQ(as_float(quad_float(decay, L({F(inf), I(0)}))), -one);

    const PyValue gauss = fn([](double x) { return value(std::exp(-x * x)); });
    EXPECT_NEAR(as_float(quad_float(gauss, L({F(-inf), F(inf)}))), std::sqrt(pi), 1e-14);

    const PyValue lorentz = fn([](double x) { return value(1.0 / (1.0 + x * x)); });
    EXPECT_NEAR(as_float(quad_float(lorentz, L({F(-inf), I(0)}))), pi / 2, 1e-14);
    EXPECT_NEAR(as_float(quad_float(lorentz, L({F(-inf), I(-1), I(1), F(inf)}))), pi, 1e-14);
    EXPECT_TRUE(same_double(as_float(quad_float(lorentz, L({F(inf), F(inf)}))), 0.0));
}

TEST(QuadInfinite, ComplexValuesAndANanEnd) {
    const PyValue f = fn([](double x) -> PyResult { return C(std::exp(-x), -2.0 * std::exp(-2.0 * x)); });
    const PyResult r = quad_float(f, L({I(0), F(inf)}));
    ASSERT_TRUE(r && r->is(Tag::Complex));
    EXPECT_NEAR(r->as_complex().re, 1.0, 1e-14);
    EXPECT_NEAR(r->as_complex().im, -1.0, 1e-14);

    // A NaN end has no value of the integral to find.
    int calls = 0;
    const PyValue g = counted(calls, [](double x) { return value(x); });
    EXPECT_TRUE(is_error(quad_float(g, L({I(0), F(std::nan(""))})), ErrorKind::Value, "quad of an interval with a nan end"));
    EXPECT_TRUE(is_error(quad_float(g, L({F(std::nan("")), F(inf)})), ErrorKind::Value, "quad of an interval with a nan end"));
    EXPECT_EQ(calls, 0);
}

// A singularity at the finite end of an infinite interval: the rule's nodes close in on it
// until x rounds onto the end; the first stretch is then integrated again by tanh-sinh.
// mpmath at 50 digits.
TEST(QuadInfinite, SingularFiniteEnds) {
    const PyValue issue = fn([](double x) { return value(1.0 / (std::sqrt(x) * (1.0 + x))); });
    EXPECT_NEAR(as_float(quad_float(issue, L({I(0), F(inf)}))), pi, 1e-14 * pi);
    const PyValue gamma_half = fn([](double x) { return value(std::exp(-x) / std::sqrt(x)); });
    EXPECT_NEAR(as_float(quad_float(gamma_half, L({I(0), F(inf)}))), std::sqrt(pi), 1e-14 * std::sqrt(pi));
    const PyValue shifted = fn([](double x) { return value(std::exp(-x) / std::sqrt(x - 1.0)); });
    EXPECT_NEAR(as_float(quad_float(shifted, L({I(1), F(inf)}))), 0.65204933217329549, 1e-14);
    const PyValue mirrored = fn([](double x) { return value(std::exp(x) / std::sqrt(-x)); });
    EXPECT_NEAR(as_float(quad_float(mirrored, L({F(-inf), I(0)}))), std::sqrt(pi), 1e-14 * std::sqrt(pi));
    const PyValue log_decay = fn([](double x) { return value(std::exp(-x) * std::log(x)); });
    EXPECT_NEAR(as_float(quad_float(log_decay, L({I(0), F(inf)}))), -0.57721566490153286, 1e-15);
}

TEST(QuadInfinite, ADivergentIntegralIsRefusedAfterTheBisectionLimit) {
    // 1/x on [1, inf] diverges; the rule must give up instead of looping, and its sum is
    // no value.
    int calls = 0;
    const PyValue f = counted(calls, [](double x) { return value(1.0 / x); });
    EXPECT_TRUE(is_error(quad_float(f, L({I(1), F(inf)})), ErrorKind::Value, "quad found no finite value of the integral"));
    EXPECT_LE(calls, 15 * (1 + 2 * 8000));
}

// ---- precision ---------------------------------------------------------------------------

TEST(QuadPrecision, LevelsFollowThePrecisionUpToTheCap) {
    EXPECT_EQ(quad_last_level(1), 6u);
    EXPECT_EQ(quad_last_level(53), 6u);
    EXPECT_EQ(quad_last_level(64), 7u);
    EXPECT_EQ(quad_last_level(119), 7u);
    EXPECT_EQ(quad_last_level(120), 8u);
    EXPECT_EQ(quad_last_level(1000000), quad_max_level);
    EXPECT_EQ(quad_last_level(UINT64_MAX), quad_max_level);
}

TEST(QuadPrecision, HighPrecisionStaysCheapAndStillGivesFloats) {
    for (std::uint64_t bits : {64u, 1000u, 1000000u}) {
        Precision precision(bits);
        int calls = 0;
        const PyValue f = counted(calls, [](double x) { return value(x * x); });
        EXPECT_NEAR(as_float(quad_float(f, L({I(0), I(1)}))), 1.0 / 3.0, 1e-16) << bits;
        EXPECT_LT(calls, 4000) << bits;
    }
}

TEST(QuadHypot, NoOverflowOrUnderflow) {
    EXPECT_EQ(quad_hypot(3.0, -4.0), 5.0);
    EXPECT_EQ(quad_hypot(3e300, 4e300), 5e300);
    EXPECT_NEAR(quad_hypot(3e-300, 4e-300), 5e-300, 1e-315);
    EXPECT_EQ(quad_hypot(0x1p-1074, 0.0), 0x1p-1074);
    EXPECT_EQ(quad_hypot(1e300, 1.0), 1e300);
    EXPECT_EQ(quad_hypot(-inf, std::nan("")), inf);
    EXPECT_TRUE(std::isnan(quad_hypot(1.0, std::nan(""))));
}

// ---- the cosmological integrals -------------------------------------------------------------
// The integrands of the flat-universe procedures, computed through the runtime's operators:
// 1/E(x) with E(x) = sqrt(Om (1 + x)^3 + 1 - Om), and 1/((1 + x) E(x)). Expected values are
// mpmath's quad at 53 bits on the same integrands.

PyValue inv_e_integrand(double om) {
    return make_function([om](std::span<const PyValue> args) -> PyResult {
        const PyValue Om = F(om);
        auto a = op_add(I(1), args[0]);
        if (!a) return a;
        auto b = op_pow(*a, I(3));
        if (!b) return b;
        auto c = op_mul(Om, *b);
        if (!c) return c;
        auto d = op_sub(I(1), Om);
        if (!d) return d;
        auto e = op_add(*c, *d);
        if (!e) return e;
        auto r = math_call("sqrt", *e);
        if (!r) return r;
        return op_truediv(I(1), *r);
    });
}

PyValue lookback_integrand(PyValue inv_e) {
    return make_function([inv_e](std::span<const PyValue> args) -> PyResult {
        auto y = call_value(inv_e, args.first(1));
        if (!y) return y;
        auto a = op_add(I(1), args[0]);
        if (!a) return a;
        return op_truediv(*y, *a);
    });
}

enum Integrand { Lookback, InverseE };

struct CosmologyCase {
    Integrand integrand;
    bool to_infinity;  // over [z, inf] rather than [0, z]
    double om, z, expected;
};

const CosmologyCase cosmology_cases[] = {
    {Lookback, false, 0.3, 0.1, 0.09315969897117503},
    {Lookback, true, 0.3, 0.1, 0.8709396826682939},
    {InverseE, false, 0.3, 0.1, 0.09770697478299978},
    {Lookback, false, 0.3, 1, 0.5523398307715977},
    {Lookback, true, 0.3, 1, 0.41175955086787136},
    {InverseE, false, 0.3, 1, 0.7714270664278111},
    {Lookback, false, 0.3, 3, 0.8128638736413654},
    {Lookback, true, 0.3, 3, 0.15123550799810365},
    {InverseE, false, 0.3, 3, 1.4840199233458453},
    {Lookback, false, 0.3, 10, 0.9307465834194689},
    {Lookback, true, 0.3, 10, 0.03335279822000006},
    {InverseE, false, 0.3, 10, 2.204249827552421},
    {Lookback, false, 0.3, 1000, 0.96406094928448},
    {Lookback, true, 0.3, 1000, 3.8432354988836274e-05},
    {InverseE, false, 0.3, 1000, 3.189663466397554},
    {Lookback, false, 0.27, 0.1, 0.09336595525015198},
    {Lookback, true, 0.27, 0.1, 0.8993209188722848},
    {InverseE, false, 0.27, 0.1, 0.0979268278150507},
    {Lookback, false, 0.27, 1, 0.5613797924391554},
    {Lookback, true, 0.27, 1, 0.4313070816832815},
    {InverseE, false, 0.27, 1, 0.7856632262931419},
    {Lookback, false, 0.27, 3, 0.8334200418998519},
    {Lookback, true, 0.27, 3, 0.15926683222258498},
    {InverseE, false, 0.27, 3, 1.5303786084203934},
    {Lookback, false, 0.27, 10, 0.9575315660766744},
    {Lookback, true, 0.27, 10, 0.035155308045762446},
    {InverseE, false, 0.27, 10, 2.288819568184757},
    {Lookback, false, 0.27, 1000, 0.9926463628632363},
    {Lookback, true, 0.27, 1000, 4.051125920045936e-05},
    {InverseE, false, 0.27, 1000, 3.327513715587519},
    {Lookback, false, 1.0, 0.1, 0.0888105519723683},
    {Lookback, true, 1.0, 0.1, 0.5778561146942983},
    {InverseE, false, 1.0, 0.1, 0.09307482150881538},
    {Lookback, false, 1.0, 1, 0.43096440627115085},
    {Lookback, true, 1.0, 1, 0.23570226039551584},
    {InverseE, false, 1.0, 1, 0.585786437626905},
    {Lookback, false, 1.0, 3, 0.5833333333333334},
    {Lookback, true, 1.0, 3, 0.08333333333333333},
    {InverseE, false, 1.0, 3, 1.0},
    {Lookback, false, 1.0, 10, 0.648393251843772},
    {Lookback, true, 1.0, 10, 0.018273414822894764},
    {InverseE, false, 1.0, 10, 1.3969773108444727},
    {Lookback, false, 1.0, 1000, 0.666645616398893},
    {Lookback, true, 1.0, 1000, 2.1050267773593538e-05},
    {InverseE, false, 1.0, 1000, 1.9367860458758985},
};

TEST(QuadCosmology, AgreesWithMpmath) {
    for (const CosmologyCase& c : cosmology_cases) {
        const PyValue inv_e = inv_e_integrand(c.om);
        const PyValue f = c.integrand == Lookback ? lookback_integrand(inv_e) : inv_e;
        const PyValue points = c.to_infinity ? L({F(c.z), F(inf)}) : L({I(0), F(c.z)});
        const double got = as_float(quad_float(f, points));
        EXPECT_LE(std::fabs(got - c.expected), 1e-13 * std::fabs(c.expected))
            << (c.integrand == Lookback ? "lookback" : "1/E") << " Om=" << c.om << " z=" << c.z
            << (c.to_infinity ? " to inf" : "") << ": " << format_float(got) << " vs " << format_float(c.expected);
    }
}

TEST(QuadCosmology, ClosedFormsOfTheMatterOnlyUniverse) {
    // With Om = 1: the integral of (1 + x)^(-3/2) over [0, 3] is 1, that of (1 + x)^(-5/2)
    // over [0, 3] is 7/12 and over [3, inf] 1/12.
    const PyValue inv_e = inv_e_integrand(1.0);
    const PyValue lookback = lookback_integrand(inv_e);
    EXPECT_NEAR(as_float(quad_float(inv_e, L({I(0), I(3)}))), 1.0, 1e-15);
    EXPECT_NEAR(as_float(quad_float(lookback, L({I(0), I(3)}))), 7.0 / 12.0, 1e-15);
    EXPECT_NEAR(as_float(quad_float(lookback, L({I(3), F(inf)}))), 1.0 / 12.0, 1e-15);
    // The integrand's errors come back unchanged.
    const PyValue broken = lookback_integrand(I(0));
    EXPECT_TRUE(is_error(quad_float(broken, L({I(0), I(3)})), ErrorKind::Type, "object is not callable"));
}

}  // namespace
}  // namespace vel

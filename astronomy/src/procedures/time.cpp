// The Time procedures: Julian dates from calendar dates and back, and mean sidereal time.
//
// All three work in exact integers and Fractions and turn a result into a float once, at
// the end: a Julian date in the present era needs more digits than a double keeps after
// an arithmetic step or two, and the calendar arithmetic is integer arithmetic anyway. A
// float input is taken as exactly the value it holds, never as its decimal text.
#include "procedures/procedures.hpp"

#include "lib/lib.hpp"
#include "procedures/helpers.hpp"

namespace vel::astro {

namespace {

PyResult fraction_of(std::initializer_list<PyValue> args) { return make_fraction(std::vector<PyValue>(args)); }

// 2299160.5 <= jd <= 5373484.5: the Gregorian era up to the end of the year 9999.
PyResult in_gregorian_era(const PyValue& jd) {
    return chained(float_v(2299160.5), op_le, jd, op_le, float_v(5373484.5));
}

// x - floor(x) of a Fraction, with floor(x) as numerator // denominator.
PyResult whole_days(const PyValue& x) {
    VEL_LET(numerator, attr_numerator(x));
    VEL_LET(denominator, attr_denominator(x));
    return op_floordiv(numerator, denominator);
}

}  // namespace

PyResult julian_date(const PyValue& year, const PyValue& month, const PyValue& day, const PyValue& hour,
                     const PyValue& minute, const PyValue& second) {
    VEL_LET(y, builtin_int(year));
    VEL_LET(mo, builtin_int(month));
    VEL_LET(d, builtin_int(day));
    VEL_LET(h, builtin_int(hour));
    VEL_LET(mi, builtin_int(minute));
    VEL_LET(jd, calendar_to_julian_date(y, mo, d, h, mi, second));
    // Each a double of the instant's own day: the nearest double of an instant a few
    // microseconds before midnight may be midnight itself.
    VEL_LET(JD, float_within_turn("julian_date", "JD", jd));
    // The MJD from the exact difference, rounded once: float(JD) - 2400000.5 would carry
    // the rounding of JD, which is coarser by the size of the offset.
    VEL_LET(offset, fraction_of({int_v(4800001), int_v(2)}));
    VEL_LET(mjd_exact, op_sub(jd, offset));
    VEL_LET(MJD, float_within_turn("julian_date", "MJD", mjd_exact));
    return round_outputs("julian_date", output_dict({{"JD", JD}, {"MJD", MJD}}));
}

PyResult calendar_date_from_julian_date(const PyValue& jd) {
    VEL_LET(era, in_gregorian_era(jd));
    if (!is_true(era)) return refuse("the Julian date must lie in the Gregorian era (JD 2299160.5 to 5373484.5)");
    // The civil day starts at midnight, half a Julian day after the Julian day begins.
    VEL_LET(exact, fraction_of({jd}));
    VEL_LET(half, fraction_of({int_v(1), int_v(2)}));
    VEL_LET(x, op_add(exact, half));
    VEL_LET(Z, whole_days(x));
    VEL_LET(F, op_sub(x, Z));

    // The inverse day-number rule in integers: every 30.6001 and 365.25 of the decimal
    // form is scaled up so that no step rounds. The range check keeps Z in the Gregorian
    // era, so the Julian-calendar branch of the rule is not needed.
    VEL_LET(z100, op_mul(int_v(100), Z));
    VEL_LET(z_shift, op_sub(z100, int_v(186721625)));
    VEL_LET(alpha, op_floordiv(z_shift, int_v(3652425)));
    VEL_LET(a1, op_add(Z, int_v(1)));
    VEL_LET(a2, op_add(a1, alpha));
    VEL_LET(alpha_quarter, op_floordiv(alpha, int_v(4)));
    VEL_LET(A, op_sub(a2, alpha_quarter));
    VEL_LET(B, op_add(A, int_v(1524)));
    VEL_LET(b100, op_mul(int_v(100), B));
    VEL_LET(b_shift, op_sub(b100, int_v(12210)));
    VEL_LET(K, op_floordiv(b_shift, int_v(36525)));
    VEL_LET(k1461, op_mul(int_v(1461), K));
    VEL_LET(D, op_floordiv(k1461, int_v(4)));
    VEL_LET(rest, op_sub(B, D));
    VEL_LET(rest10000, op_mul(int_v(10000), rest));
    VEL_LET(E, op_floordiv(rest10000, int_v(306001)));
    // Formed again, as the script forms it, so that the steps counted are the same.
    VEL_LET(rest_for_day, op_sub(B, D));
    VEL_LET(e306001, op_mul(int_v(306001), E));
    VEL_LET(month_days, op_floordiv(e306001, int_v(10000)));
    VEL_LET(day, op_sub(rest_for_day, month_days));

    // Months 14 and 15 of the rule are January and February of the next year.
    VEL_LET(early_months, op_lt(E, int_v(14)));
    VEL_LET(month, is_true(early_months) ? op_sub(E, int_v(1)) : op_sub(E, int_v(13)));
    VEL_LET(after_february, op_lt(int_v(2), month));
    VEL_LET(year, is_true(after_february) ? op_sub(K, int_v(4716)) : op_sub(K, int_v(4715)));
    VEL_LET(day_hours, op_mul(int_v(24), F));
    VEL_LET(hours, builtin_float(day_hours));
    return round_outputs("calendar_date_from_julian_date",
                         output_dict({{"year", year}, {"month", month}, {"day", day}, {"hours", hours}}));
}

PyResult sidereal_time(const PyValue& jd, const PyValue& lon) {
    VEL_LET(era, in_gregorian_era(jd));
    if (!is_true(era)) return refuse("the Julian date must lie between 2299160.5 and 5373484.5");
    // -180 to 360 degrees, so that both signed and 0-360 east longitudes are taken as typed.
    VEL_LET(west_bound, op_neg(float_v(pi_value)));
    VEL_LET(lon_ok, chained(west_bound, op_le, lon, op_le, [] { return op_mul(int_v(2), float_v(pi_value)); }));
    if (!is_true(lon_ok)) return refuse("the longitude must lie between -180 and 360 degrees (east positive)");

    VEL_LET(x, fraction_of({jd}));
    VEL_LET(since_epoch, op_sub(x, int_v(2451545)));
    VEL_LET(T, op_truediv(since_epoch, int_v(36525)));
    // The Julian day begins at noon, so 86400 f counts seconds from noon; the -43200 in
    // c0 moves the IAU 1982 constant term to seconds from midnight.
    VEL_LET(day_start, whole_days(x));
    VEL_LET(f, op_sub(x, day_start));
    VEL_LET(u, op_mul(int_v(86400), f));

    // The coefficients exactly as the doubles hold them, so the whole sum is exact.
    VEL_LET(c0_float, fraction_of({float_v(24110.54841)}));
    VEL_LET(c0, op_sub(c0_float, int_v(43200)));
    VEL_LET(c1, fraction_of({float_v(8640184.812866)}));
    VEL_LET(c2, fraction_of({float_v(0.093104)}));
    VEL_LET(c3_float, op_neg(float_v(6.2e-06)));
    VEL_LET(c3, fraction_of({c3_float}));
    // s = c0 + (c1 + (c2 + c3 T) T) T + u
    VEL_LET(p3, op_mul(c3, T));
    VEL_LET(p2, op_add(c2, p3));
    VEL_LET(p2T, op_mul(p2, T));
    VEL_LET(p1, op_add(c1, p2T));
    VEL_LET(p1T, op_mul(p1, T));
    VEL_LET(s0, op_add(c0, p1T));
    VEL_LET(s, op_add(s0, u));

    VEL_LET(s_day, op_mod(s, int_v(86400)));
    VEL_LET(g, builtin_float(s_day));
    VEL_LET(gmst_h, op_truediv(g, int_v(3600)));
    VEL_LET(deg, get_deg());
    VEL_LET(lon_deg, op_truediv(lon, deg));
    VEL_LET(lon_h, op_truediv(lon_deg, int_v(15)));
    VEL_LET(local, op_add(gmst_h, lon_h));
    VEL_LET(lmst_h, op_mod(local, int_v(24)));
    return round_outputs("sidereal_time", output_dict({{"gmst_h", gmst_h}, {"lmst_h", lmst_h}}));
}

}  // namespace vel::astro

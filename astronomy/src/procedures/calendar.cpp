// Gregorian date and time to Julian date, in exact integer and rational arithmetic so
// that the date carries no rounding until the procedure turns it into floats.
#include "procedures/helpers.hpp"

#include "lib/lib.hpp"

namespace vel::astro {

namespace {

PyValue make_month_days() {
    std::vector<PyValue> days;
    for (std::int64_t n : {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}) days.push_back(int_v(n));
    return new_list(std::move(days));
}

PyResult fraction_of(std::initializer_list<PyValue> args) { return make_fraction(std::vector<PyValue>(args)); }

}  // namespace

VEL_ASTRO_DEFINE_CONSTANT(month_days, make_month_days)

PyResult is_leap_year(const PyValue& year) {
    VEL_LET(r4, op_mod(year, int_v(4)));
    if (!values_equal(r4, int_v(0))) return PyValue::from_bool(false);
    VEL_LET(r100, op_mod(year, int_v(100)));
    if (!values_equal(r100, int_v(0))) return PyValue::from_bool(true);
    VEL_LET(r400, op_mod(year, int_v(400)));
    return PyValue::from_bool(values_equal(r400, int_v(0)));
}

PyResult calendar_to_julian_date(const PyValue& year, const PyValue& month, const PyValue& day, const PyValue& hour,
                                 const PyValue& minute, const PyValue& second) {
    // The Gregorian calendar only: 1582 < year, or year 1582 and (10 < month, or month 10
    // and 15 <= day). This comes before month and day are known to be valid.
    bool gregorian = false;
    VEL_LET(later_year, op_lt(int_v(1582), year));
    if (is_true(later_year)) {
        gregorian = true;
    } else if (values_equal(year, int_v(1582))) {
        VEL_LET(later_month, op_lt(int_v(10), month));
        if (is_true(later_month)) {
            gregorian = true;
        } else if (values_equal(month, int_v(10))) {
            VEL_LET(later_day, op_le(int_v(15), day));
            gregorian = is_true(later_day);
        }
    }
    if (!gregorian) return refuse("the date must be in the Gregorian calendar (on or after 1582-10-15)");

    VEL_LET(too_late, op_lt(int_v(9999), year));
    if (is_true(too_late)) return refuse("the year must be at most 9999");

    VEL_LET(month_ok, chained(int_v(1), op_le, month, op_le, int_v(12)));
    if (!is_true(month_ok)) return refuse("the month must be 1 to 12");

    PyValue days;
    bool leap_february = false;
    if (values_equal(month, int_v(2))) {
        VEL_LET(leap, is_leap_year(year));
        leap_february = is_true(leap);
    }
    if (leap_february) {
        days = int_v(29);
    } else {
        VEL_LET(table, get_month_days());
        VEL_LET(index, op_sub(month, int_v(1)));
        VEL_LET(count, subscript(table, index));
        days = std::move(count);
    }
    VEL_LET(day_ok, chained(int_v(1), op_le, day, op_le, days));
    if (!is_true(day_ok)) {
        auto count = format_value(days, "");
        if (!count) return std::unexpected(std::move(count.error()));
        return refuse("day must be 1 to " + *count + " in that month");
    }

    // 0 <= hour <= 23 and 0 <= minute <= 59 and 0 <= second < 60, left to right.
    VEL_LET(hour_ok, chained(int_v(0), op_le, hour, op_le, int_v(23)));
    bool time_ok = is_true(hour_ok);
    if (time_ok) {
        VEL_LET(minute_ok, chained(int_v(0), op_le, minute, op_le, int_v(59)));
        time_ok = is_true(minute_ok);
    }
    if (time_ok) {
        VEL_LET(second_ok, chained(int_v(0), op_le, second, op_lt, int_v(60)));
        time_ok = is_true(second_ok);
    }
    if (!time_ok) return refuse("the time must be 0-23 h, 0-59 min, 0 <= s < 60");

    // January and February count as months 13 and 14 of the year before.
    PyValue y = year;
    PyValue m = month;
    VEL_LET(early, op_le(month, int_v(2)));
    if (is_true(early)) {
        VEL_LET(y_before, op_sub(year, int_v(1)));
        VEL_LET(m_shifted, op_add(month, int_v(12)));
        y = std::move(y_before);
        m = std::move(m_shifted);
    }
    VEL_LET(A, op_floordiv(y, int_v(100)));
    VEL_LET(two_less, op_sub(int_v(2), A));
    VEL_LET(A_quarter, op_floordiv(A, int_v(4)));
    VEL_LET(B, op_add(two_less, A_quarter));

    // N = ((1461 * (y + 4716)) // 4 + (306001 * (m + 1)) // 10000) + day + B: the day
    // number rule floor(365.25 (y + 4716)) + floor(30.6001 (m + 1)) + day + B in integers.
    VEL_LET(y_shift, op_add(y, int_v(4716)));
    VEL_LET(y_days4, op_mul(int_v(1461), y_shift));
    VEL_LET(y_days, op_floordiv(y_days4, int_v(4)));
    VEL_LET(m_next, op_add(m, int_v(1)));
    VEL_LET(m_days4, op_mul(int_v(306001), m_next));
    VEL_LET(m_days, op_floordiv(m_days4, int_v(10000)));
    VEL_LET(n1, op_add(y_days, m_days));
    VEL_LET(n2, op_add(n1, day));
    VEL_LET(N, op_add(n2, B));

    // (Fraction(N) - Fraction(3049, 2)) + (Fraction(hour*3600 + minute*60) + Fraction(second)) / 86400
    VEL_LET(fn, fraction_of({N}));
    VEL_LET(offset, fraction_of({int_v(3049), int_v(2)}));
    VEL_LET(date_part, op_sub(fn, offset));
    VEL_LET(hour_s, op_mul(hour, int_v(3600)));
    VEL_LET(minute_s, op_mul(minute, int_v(60)));
    VEL_LET(whole_s, op_add(hour_s, minute_s));
    VEL_LET(fw, fraction_of({whole_s}));
    VEL_LET(fs, fraction_of({second}));
    VEL_LET(seconds, op_add(fw, fs));
    VEL_LET(day_fraction, op_truediv(seconds, int_v(86400)));
    return op_add(date_part, day_fraction);
}

}  // namespace vel::astro

#include "num/num.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vel {

namespace {

constexpr unsigned max_general_digits = 65536;

// The digits of |x| rounded to `precision` significant digits (exact binary value,
// ties to even), and the decimal exponent of the rounded value.
void scientific_digits(double x, unsigned precision, std::string& digits, int& exp10) {
    // d.ddd...e+XXX: the digits, a point, up to 4 exponent digits with sign.
    std::vector<char> buf(precision + 16);
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::scientific,
                           static_cast<int>(precision - 1));
    std::string_view sci(buf.data(), r.ptr - buf.data());
    auto e_at = sci.find('e');
    digits.clear();
    digits.reserve(precision);
    for (char c : sci.substr(0, e_at))
        if (c != '.') digits.push_back(c);
    exp10 = std::atoi(std::string(sci.substr(e_at + 1)).c_str());
}

void strip_trailing_zeros(std::string& s) {
    while (!s.empty() && s.back() == '0') s.pop_back();
}

}  // namespace

std::string format_general(double x, unsigned digits) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    std::string sign = std::signbit(x) ? "-" : "";
    if (x == 0) return sign + "0";

    // Counts beyond the documented range are clamped rather than trusted with a buffer size.
    const unsigned p = digits == 0 ? 1 : std::min(digits, max_general_digits);
    std::string d;
    int e = 0;
    scientific_digits(x, p, d, e);

    std::string body;
    if (e < -4 || e >= static_cast<int>(p)) {
        std::string rest = d.substr(1);
        strip_trailing_zeros(rest);
        body.push_back(d[0]);
        if (!rest.empty()) {
            body.push_back('.');
            body += rest;
        }
        body.push_back('e');
        body.push_back(e < 0 ? '-' : '+');
        int mag = std::abs(e);
        if (mag < 10) body.push_back('0');
        body += std::to_string(mag);
    } else if (e < 0) {
        std::string joined(static_cast<std::size_t>(-e - 1), '0');
        joined += d;
        strip_trailing_zeros(joined);
        body = "0." + joined;
    } else {
        std::string fraction = d.substr(e + 1);
        strip_trailing_zeros(fraction);
        body = d.substr(0, e + 1);
        if (!fraction.empty()) body += "." + fraction;
    }
    return sign + body;
}

}  // namespace vel

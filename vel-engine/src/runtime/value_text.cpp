// Values as text: repr (what Python's repr gives), display (Python's str), the decimal
// text of big integers under the 4300-digit limit, the shortest text of a double and
// the quoted text of a string.
#include "runtime/runtime.hpp"

#include "runtime/cycle_guard.hpp"

#include "json/utf8.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace vel {
namespace {

struct TextWalk;
using InProgress = CycleGuard<TextWalk>;

// The text being built, refused once it would pass max_text_size: a list that holds the
// same long list a million times is cheap to make, and its text must not be. Every piece
// is checked before it is added, so the text never grows past the bound; a piece that
// does not fit leaves the text as it was and ends the walk.
struct TextOut {
    std::string text;
    bool over = false;
    // Containers already written in this walk, by where their text lies: one shared many
    // times over is copied from its first text instead of walked again. A text with a
    // cycle's stand-in in it depends on where the walk is, so it is not kept.
    std::unordered_map<const HeapObject*, std::pair<std::size_t, std::size_t>> written;
    std::size_t stand_ins = 0;

    bool fits(std::size_t more) {
        if (!over && more > max_text_size - text.size()) over = true;
        return !over;
    }
    // Room for `more` bytes. A text already long grows straight to the bound's capacity:
    // doubling would copy it again and again, and touch fresh pages each time.
    void make_room(std::size_t more) {
        if (text.size() + more <= text.capacity()) return;
        text.reserve(text.size() >= (std::size_t{1} << 20) ? max_text_size : std::max(text.size() + more, 2 * text.capacity()));
    }
    void add(std::string_view piece) {
        if (!fits(piece.size())) return;
        make_room(piece.size());
        text += piece;
    }
    void stand_in(std::string_view piece) {
        ++stand_ins;
        add(piece);
    }
    void repeat(std::size_t start, std::size_t size) {
        if (!fits(size)) return;
        make_room(size);  // the copy below then reads from where it writes to, unmoved
        text.append(text.data() + start, size);
    }
};

// Containers with a shorter text are walked again: remembering them would cost more.
constexpr std::size_t least_remembered_text = 64;

template <class Walk>
void write_container(TextOut& out, const HeapObject* object, Walk walk) {
    if (auto at = out.written.find(object); at != out.written.end())
        return out.repeat(at->second.first, at->second.second);
    const std::size_t start = out.text.size();
    const std::size_t stand_ins = out.stand_ins;
    walk();
    const std::size_t size = out.text.size() - start;
    if (!out.over && out.stand_ins == stand_ins && size >= least_remembered_text)
        out.written.emplace(object, std::pair(start, size));
}

void write_repr(TextOut& out, const PyValue& v);

void join_reprs(TextOut& out, const std::vector<PyValue>& items) {
    bool first = true;
    for (const PyValue& item : items) {
        if (out.over) return;
        if (!first) out.add(", ");
        first = false;
        write_repr(out, item);
    }
}

void write_list(TextOut& out, const PyValue& v) {
    const SeqObject& seq = v.as_seq();
    InProgress guard(&seq);
    if (!guard.fresh()) return out.stand_in("[...]");
    write_container(out, &seq, [&] {
        ReadBorrow read(seq.borrow);
        out.add("[");
        join_reprs(out, seq.items);
        out.add("]");
    });
}

void write_tuple(TextOut& out, const PyValue& v) {
    // A tuple never changes after construction, so it cannot hold itself and needs
    // neither a borrow nor the cycle guard.
    const SeqObject& seq = v.as_seq();
    write_container(out, &seq, [&] {
        out.add("(");
        join_reprs(out, seq.items);
        out.add(seq.items.size() == 1 ? ",)" : ")");
    });
}

void write_set(TextOut& out, const PyValue& v) {
    const SeqObject& seq = v.as_seq();
    InProgress guard(&seq);
    if (!guard.fresh()) return out.stand_in("{...}");
    write_container(out, &seq, [&] {
        ReadBorrow read(seq.borrow);
        if (seq.items.empty()) return out.add("set()");
        out.add("{");
        join_reprs(out, seq.items);
        out.add("}");
    });
}

void write_dict(TextOut& out, const PyValue& v) {
    const DictObject& dict = v.as_dict();
    InProgress guard(&dict);
    if (!guard.fresh()) return out.stand_in("{...}");
    write_container(out, &dict, [&] {
        ReadBorrow read(dict.borrow);
        out.add("{");
        bool first = true;
        for (const auto& [key, value] : dict.entries) {
            if (out.over) return;
            if (!first) out.add(", ");
            first = false;
            write_repr(out, key);
            out.add(": ");
            write_repr(out, value);
        }
        out.add("}");
    });
}

// A text at least `least` bytes long is refused before it is made.
template <class Make>
void add_made(TextOut& out, std::size_t least, Make make) {
    if (out.fits(least)) out.add(make());
}

// The decimal digits of a Fraction's parts: sizeinbase may count one more than there are.
std::size_t fraction_text_least(const Rational& q) {
    return mpz_sizeinbase(q.get_num().get_mpz_t(), 10) + mpz_sizeinbase(q.get_den().get_mpz_t(), 10) - 2;
}

std::string repr_complex(ComplexParts c) {
    std::string t = float_text_short(c.im);
    // Python leaves the real part out only when it is +0.0: -0.0 still shows as (-0+1j).
    if (c.re == 0.0 && !std::signbit(c.re)) return t + "j";
    std::string s = t.starts_with('-') ? t : "+" + t;
    return "(" + float_text_short(c.re) + s + "j)";
}

// The number of characters in the first `bytes` bytes of `text`.
std::size_t chars_before(const std::string& text, std::size_t bytes) {
    return count_chars(std::string_view(text).substr(0, std::min(bytes, text.size())));
}

std::string repr_match(const MatchObject& m) {
    std::size_t start = 0, end = 0;
    if (!m.spans.empty() && m.spans[0]) std::tie(start, end) = *m.spans[0];
    start = std::min(start, m.subject_text().size());
    end = std::clamp(end, start, m.subject_text().size());
    return "<re.Match object; span=(" + std::to_string(chars_before(m.subject_text(), start)) + ", " +
           std::to_string(chars_before(m.subject_text(), end)) +
           "), match=" + repr_str(std::string_view(m.subject_text()).substr(start, end - start)) + ">";
}

std::string repr_bigint(const mpz_class& n) {
    auto text = int_to_decimal(n);
    if (text) return *std::move(text);
    return "<int of " + std::to_string(mpz_sizeinbase(n.get_mpz_t(), 2)) + " bits>";
}

void write_repr(TextOut& out, const PyValue& v) {
    if (out.over) return;
    switch (v.tag()) {
    case Tag::None: return out.add("None");
    case Tag::Bool: return out.add(v.as_bool() ? "True" : "False");
    case Tag::Int: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v.as_int()).ptr;
        return out.add(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }
    case Tag::BigInt: return out.add(repr_bigint(v.as_bigint()));  // at most 4300 digits
    case Tag::Float: return out.add(format_float(v.as_float()));
    case Tag::Complex: return out.add(repr_complex(v.as_complex()));
    case Tag::Fraction: {
        // Python's Fraction repr has no digit limit, so neither has ours but the bound's.
        const Rational& q = v.as_fraction();
        return add_made(out, fraction_text_least(q) + 12, [&] {
            return "Fraction(" + q.get_num().get_str() + ", " + q.get_den().get_str() + ")";
        });
    }
    case Tag::Str: return add_made(out, v.as_str().size() + 2, [&] { return repr_str(v.as_str()); });
    case Tag::List: return write_list(out, v);
    case Tag::Tuple: return write_tuple(out, v);
    case Tag::Dict: return write_dict(out, v);
    case Tag::Set: return write_set(out, v);
    case Tag::Function: return out.add("<function>");
    case Tag::Pattern: return out.add("re.compile(" + repr_str(v.as_pattern().pattern) + ")");
    case Tag::Match: return out.add(repr_match(v.as_match()));
    case Tag::Expr: return out.add(sym_to_text(v.as_expr()));
    case Tag::Poly: {
        const Poly& p = v.as_poly();
        return out.add("Poly(" + sym_to_text(poly_to_expr(p)) + ", " + *p.generator + ", domain='QQ')");
    }
    case Tag::Mpf: return out.add("mpf('" + format_float(mpf_to_float(v.as_mpf())) + "')");
    }
}

void write_display(TextOut& out, const PyValue& v) {
    switch (v.tag()) {
    case Tag::Str: return out.add(v.as_str());
    case Tag::Fraction: {
        const Rational& q = v.as_fraction();
        return add_made(out, fraction_text_least(q), [&] {
            if (q.get_den() == 1) return q.get_num().get_str();
            return q.get_num().get_str() + "/" + q.get_den().get_str();
        });
    }
    default: return write_repr(out, v);
    }
}

}  // namespace

std::string repr_value(const PyValue& v) {
    TextOut out;
    write_repr(out, v);
    if (out.over) out.text += "...";
    return std::move(out.text);
}

std::string display_value(const PyValue& v) {
    TextOut out;
    write_display(out, v);
    if (out.over) out.text += "...";
    return std::move(out.text);
}

std::expected<std::string, PyError> repr_bounded(const PyValue& v) {
    TextOut out;
    write_repr(out, v);
    if (out.over) return text_too_long();
    return std::move(out.text);
}

std::expected<std::string, PyError> display_bounded(const PyValue& v) {
    TextOut out;
    write_display(out, v);
    if (out.over) return text_too_long();
    return std::move(out.text);
}

std::unexpected<PyError> text_too_long() {
    return fail(ErrorKind::Overflow, "the text of this value is longer than " + std::to_string(max_text_size) + " characters");
}

std::vector<std::string> repr_each(std::span<const PyValue> values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const PyValue& v : values) out.push_back(repr_value(v));
    return out;
}

std::expected<std::string, PyError> int_to_decimal(const mpz_class& n) {
    // 14284 bits hold at most 4300 digits and 14289 bits at least 4302, so only the four
    // lengths in between need the text itself before the digits can be counted; a larger
    // integer is refused before any conversion work.
    const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
    auto refuse = [] {
        return fail(ErrorKind::Value, "Exceeds the limit (" + std::to_string(max_str_digits) +
                                          " digits) for integer string conversion; use "
                                          "sys.set_int_max_str_digits() to increase the limit");
    };
    if (bits >= 14289) return refuse();
    std::string text = n.get_str();
    if (bits >= 14285) {
        const std::size_t sign = text.find_first_not_of('-');
        if (text.size() - sign > static_cast<std::size_t>(max_str_digits)) return refuse();
    }
    return text;
}

std::string format_float(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";

    // libstdc++'s shortest form gives the fewest digits that read back as |x|, and of
    // those the closest to it: the same digit string as Python's repr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e_at = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_at))
        if (c != '.') digits.push_back(c);
    const int e = std::atoi(std::string(sci.substr(e_at + 1)).c_str());
    const int n = static_cast<int>(digits.size());

    std::string out = std::signbit(x) ? "-" : "";
    if (e < -4 || e >= 16) {
        out.push_back(digits[0]);
        if (n > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('e');
        out.push_back(e < 0 ? '-' : '+');
        if (std::abs(e) < 10) out.push_back('0');
        out += std::to_string(std::abs(e));
    } else if (e < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += digits;
    } else if (e + 1 < n) {
        out.append(digits, 0, static_cast<std::size_t>(e + 1));
        out.push_back('.');
        out.append(digits, static_cast<std::size_t>(e + 1));
    } else {
        out += digits;
        out.append(static_cast<std::size_t>(e + 1 - n), '0');
        out += ".0";
    }
    return out;
}

std::string float_text_short(double x) {
    std::string t = format_float(x);
    if (t.ends_with(".0")) t.resize(t.size() - 2);
    return t;
}

namespace {

void add_hex(std::string& out, char32_t c, int digits) {
    static constexpr char hex[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(hex[(c >> shift) & 15]);
}

}  // namespace

std::string repr_str(std::string_view text) {
    const char quote = text.find('\'') != std::string_view::npos && text.find('"') == std::string_view::npos ? '"' : '\'';
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back(quote);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c == static_cast<unsigned char>(quote)) {
                    out.push_back('\\');
                    out.push_back(static_cast<char>(c));
                } else if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    add_hex(out, c, 2);
                } else {
                    out.push_back(static_cast<char>(c));
                }
            }
            continue;
        }
        const std::optional<char32_t> decoded = decode_utf8(text, i);
        if (!decoded) {
            // Bytes that are no UTF-8 pass through as they are, one at a time.
            i = start + 1;
            out.push_back(text[start]);
            continue;
        }
        const char32_t u = *decoded;
        if (prints_as_is(u)) {
            out.append(text.substr(start, i - start));
        } else if (u <= 0xff) {
            out += "\\x";
            add_hex(out, u, 2);
        } else if (u <= 0xffff) {
            out += "\\u";
            add_hex(out, u, 4);
        } else {
            out += "\\U";
            add_hex(out, u, 8);
        }
    }
    out.push_back(quote);
    return out;
}

}  // namespace vel

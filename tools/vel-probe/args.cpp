/*
 * Converts the probe's JSON arguments into runtime values and turns values and errors back into
 * JSON replies. value_from_arg is the centre: it maps plain JSON directly, treats an object as one
 * tag with a body, and hands nested items to helpers that call it again. Containers being read sit
 * on a stack so that a "self" inside them can point back. Failures travel as text, but those of
 * the math tags also leave their typed error behind for take_tag_error. release_cycles empties the
 * containers named by a "self", so it has to wait until the values are no longer needed.
 */
#include "probe.hpp"

#include "lib/re.hpp"
#include "runtime/mpf.hpp"
#include "sym/sym.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vel::probe {

namespace {

// The error of the last {"math"}/{"fn"} argument that failed: that error is the reply.
std::optional<PyError> last_tag_error;

// The lists, dicts and sets whose items are being read, innermost last: {"self": n} is
// the n-th of them counted outward. Those a tag names hold themselves, so they are kept
// until release_cycles empties them; a reference count alone would never free them.
std::vector<PyValue> open_containers;
std::vector<PyValue> self_holders;

// Keeps a container on the stack for the life of a scope. The destructor also runs on the early
// error returns, so a failed argument leaves no stale entry behind to shift the count of a later
// "self".
class Opened {
public:
    explicit Opened(const PyValue& container) { open_containers.push_back(container); }
    ~Opened() { open_containers.pop_back(); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

// Counts outward from the innermost container: in [7, [{"self": 1}]] two lists are open, so the
// index is 2 - 1 - 1 = 0, the outer list; {"self": 0} would give the inner one.
std::expected<PyValue, std::string> enclosing_container(const Json& body) {
    const std::string text = body.is_number() ? body.number_text() : std::string();
    // Nine digits at most keep stoul within range even where unsigned long has 32 bits. A sign,
    // point or exponent is refused, and so is a body that is no number, whose text was left empty.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::unexpected(std::string("self needs a whole number"));
    const std::size_t n = std::stoul(text);
    if (n >= open_containers.size()) return std::unexpected(std::string("self names no enclosing list, dict or set"));
    PyValue c = open_containers[open_containers.size() - 1 - n];
    // The container is still empty here and is filled once its items are read. Two "self" tags may
    // record the same one twice; release_cycles then finds it already empty the second time.
    self_holders.push_back(c);
    return c;
}

std::unexpected<std::string> tag_failure(PyError e) {
    std::string why = e.message;
    last_tag_error = std::move(e);
    return std::unexpected(std::move(why));
}

// {"math": "text"} is what S reads; {"fn": ["text", ["x", ...]]} the compiled callable;
// {"opaque_fn": [...]} the same callable behind a plain function, which carries no
// expression.
std::expected<PyValue, std::string> typed_math_value(const std::string& tag, const Json& body) {
    const Json* text = &body;
    std::vector<std::string> names;
    if (tag != "math") {
        if (!body.is_array() || body.items().size() != 2 || !body.items()[1].is_array())
            return std::unexpected(tag + " needs [\"text\", [names]]");
        text = &body.items()[0];
        for (const Json& n : body.items()[1].items()) {
            if (!n.is_string()) return std::unexpected(tag + " names are strings");
            names.push_back(n.as_string());
        }
    }
    if (!text->is_string()) return std::unexpected(tag + " needs the text of the expression");
    auto x = parse_expr(text->as_string());
    // A parse failure has only text, so it is given the kind Value; a compile failure below keeps
    // the kind it came with.
    if (!x) return tag_failure(PyError{ErrorKind::Value, x.error()});
    if (tag == "math") return value_from_expr(std::move(*x));
    auto f = compile_expr(*x, names);
    if (!f) return tag_failure(f.error());
    if (tag == "fn") return *f;
    return make_function([g = *f](std::span<const PyValue> args) { return call_value(g, args); });
}

// Decides by spelling, not by value: 10 is an integer, while 10.0 and 1e3 are floats.
bool is_integer_literal(const std::string& text) { return text.find_first_of(".eE") == std::string::npos; }

// Accepts a JSON number or an object {"f": text}. Infinities and NaN have names because JSON
// numbers cannot express them; other text goes to strtod, which reads "0x1.8p+1" as 3.
std::expected<double, std::string> hex_float(const Json& j) {
    if (j.is_number()) {
        auto x = decimal_to_f64(j.number_text());
        if (!x) return std::unexpected("bad number " + j.number_text());
        return *x;
    }
    const Json* f = j.find("f");
    if (!f || !f->is_string()) return std::unexpected(std::string("a float needs a number or {\"f\": hex}"));
    const std::string& t = f->as_string();
    if (t == "inf") return HUGE_VAL;
    if (t == "-inf") return -HUGE_VAL;
    if (t == "nan") return std::nan("");
    if (t == "-nan") return -std::nan("");
    char* end = nullptr;
    double x = std::strtod(t.c_str(), &end);
    // The first test catches text that does not start with a number, the second anything left over
    // after one, as in "0x1p+1z".
    if (end == t.c_str() || *end != '\0') return std::unexpected("bad hex float " + t);
    return x;
}

// Stops at the first bad item and drops those already read. It opens no container itself: callers
// whose value can be named by "self" do that first.
std::expected<std::vector<PyValue>, std::string> values_from(const Json& list) {
    if (!list.is_array()) return std::unexpected(std::string("a list of values is expected"));
    std::vector<PyValue> out;
    for (const Json& item : list.items()) {
        auto v = value_from_arg(item);
        if (!v) return std::unexpected(v.error());
        out.push_back(std::move(*v));
    }
    return out;
}

std::string hex_text(double x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", x);
    return buf;
}

// The expression tree of an {"expr": T} argument, built only with the symbolic
// constructors so that every value is canonical: a number (any numeric form, read
// exactly), a name ("pi", "E", "zoo", "nan", else a symbol), or [head, operands...].
std::expected<Expr, std::string> expr_from_tree(const Json& t) {
    // Any string that is not one of the four constants becomes a symbol, so a number must come
    // unquoted or tagged, as in {"q": "1/3"}.
    if (t.is_string()) {
        const std::string& name = t.as_string();
        if (name == "pi") return Expr::pi();
        if (name == "E") return Expr::e();
        if (name == "zoo") return Expr::complex_infinity();
        if (name == "nan") return Expr::nan();
        return Expr::symbol(name);
    }
    if (!t.is_array()) {
        auto v = value_from_arg(t);
        if (!v) return std::unexpected(v.error());
        auto x = to_rational(*v);
        if (!x || !x->is_number()) return std::unexpected(std::string("expr needs an exact number, a name or [head, ...]"));
        return std::move(*x);
    }
    if (t.items().empty() || !t.items()[0].is_string()) return std::unexpected(std::string("expr needs [head, ...]"));
    const std::string& head = t.items()[0].as_string();
    ExprList operands;
    for (std::size_t i = 1; i < t.items().size(); ++i) {
        auto x = expr_from_tree(t.items()[i]);
        if (!x) return x;
        operands.push_back(std::move(*x));
    }
    // "+" and "*" take any number of operands. The other heads also test the count, which tells
    // the two meanings of "-" apart. A known head with a wrong count falls through to the error at
    // the end, so ["/", 1] is reported with 1 operands.
    const std::size_t n = operands.size();
    if (head == "+") return make_add(std::move(operands));
    if (head == "*") return make_mul(std::move(operands));
    if (head == "-" && n == 1) return expr_neg(operands[0]);
    if (head == "-" && n == 2) return expr_sub(std::move(operands[0]), std::move(operands[1]));
    if (head == "/" && n == 2) return expr_div(std::move(operands[0]), std::move(operands[1]));
    if (head == "**" && n == 2) return expr_pow(std::move(operands[0]), std::move(operands[1]));
    if (head == "sqrt" && n == 1) return expr_sqrt(std::move(operands[0]));
    // Tries the function names in enum order. The loop relies on Abs being the last enumerator and
    // on the values running from 0 without gaps: a function added after Abs would not be found.
    for (int k = 0; k <= static_cast<int>(ExprFunction::Abs); ++k) {
        auto kind = static_cast<ExprFunction>(k);
        if (head == expr_function_name(kind) && n == 1) return simplify_call(kind, std::move(operands[0]));
    }
    return std::unexpected("expr: unknown head " + head + " with " + std::to_string(n) + " operands");
}

// {"poly": [T, "g"]}: the polynomial of T in g; irrational coefficients are kept as
// expressions, lowest degree first.
std::expected<PyValue, std::string> poly_from_tree(const Json& body) {
    if (!body.is_array() || body.items().size() != 2 || !body.items()[1].is_string())
        return std::unexpected(std::string("poly needs [T, \"g\"]"));
    auto x = expr_from_tree(body.items()[0]);
    if (!x) return std::unexpected(x.error());
    auto g = Rc<std::string>::make(body.items()[1].as_string());
    auto p = expr_to_poly(*x, g);
    if (p) return value_from_poly(std::move(*p));
    if (p.error() == PolyFailure::NotPolynomial) return std::unexpected(std::string("poly: not a polynomial"));
    if (p.error() == PolyFailure::TooLarge) return std::unexpected(std::string("poly: too large"));
    ExprList coefficients = *coefficient_list(*x, *g);
    // Drops zero coefficients of the highest degrees, so the last one left is the leading one:
    // [sqrt(2), 1, 0] becomes [sqrt(2), 1]. If all are zero the list ends empty.
    while (!coefficients.empty() && coefficients.back().is_number() && sgn(coefficients.back().as_number()) == 0)
        coefficients.pop_back();
    return value_from_poly(Poly{{}, std::move(g), Rc<ExprList>::make(std::move(coefficients))});
}

}  // namespace

std::expected<PyValue, std::string> value_from_arg(const Json& arg) {
    switch (arg.type()) {
    case JsonType::Null: return PyValue();
    case JsonType::Bool: return PyValue::from_bool(arg.as_bool());
    case JsonType::Number: {
        const std::string& t = arg.number_text();
        if (is_integer_literal(t)) {
            // (Most are small: read those without a big number's round trip.)
            std::int64_t small = 0;
            // A number too large for 64 bits sets an error status, so 9223372036854775808, one
            // past the maximum, goes on to the big integer.
            const auto [end, status] = std::from_chars(t.data(), t.data() + t.size(), small);
            if (status == std::errc() && end == t.data() + t.size()) return PyValue::from_int(small);
            return int_from_bigint(mpz_class(t));
        }
        auto x = hex_float(arg);
        if (!x) return std::unexpected(x.error());
        return PyValue::from_float(*x);
    }
    case JsonType::String: return new_str(arg.as_string());
    case JsonType::Array: {
        // The list must exist and be open before its items are read, so that a "self" among them
        // can find it. The items then go into this same object; in a new list they would be out of
        // reach of that "self".
        PyValue list = new_list({});
        Opened open(list);
        auto items = values_from(arg);
        if (!items) return std::unexpected(items.error());
        list.as_seq().items = std::move(*items);
        return list;
    }
    case JsonType::Object: break;
    }
    if (arg.members().size() != 1) return std::unexpected(std::string("a tagged value has exactly one member"));
    const auto& [tag, body] = arg.members().front();
    if (tag == "f") {
        auto x = hex_float(arg);
        if (!x) return std::unexpected(x.error());
        return PyValue::from_float(*x);
    }
    if (tag == "c") {
        if (!body.is_array() || body.items().size() != 2) return std::unexpected(std::string("c needs [re, im]"));
        auto re = hex_float(body.items()[0]);
        auto im = hex_float(body.items()[1]);
        if (!re || !im) return std::unexpected(std::string("bad complex part"));
        return PyValue::from_complex(*re, *im);
    }
    if (tag == "q") {
        if (!body.is_string()) return std::unexpected(std::string("q needs \"n/d\""));
        const std::string& t = body.as_string();
        auto slash = t.find('/');
        mpz_class n, d(1);
        // Without a slash the substring is the whole text and d stays 1, so "5" reads as 5/1. A
        // zero denominator is refused before a ratio is built from it.
        if (n.set_str(t.substr(0, slash), 10) != 0 ||
            (slash != std::string::npos && d.set_str(t.substr(slash + 1), 10) != 0) || d == 0)
            return std::unexpected("bad fraction " + t);
        return new_fraction(new_ratio(n, d));
    }
    if (tag == "s") {
        if (!body.is_string()) return std::unexpected(std::string("s needs a string"));
        return new_str(body.as_string());
    }
    if (tag == "t") {
        // A tuple is built after its items and is not opened, so "self" skips it: in [{"t":
        // [{"self": 0}]}] the 0 names the list.
        auto items = values_from(body);
        if (!items) return std::unexpected(items.error());
        return new_tuple(std::move(*items));
    }
    if (tag == "set") {
        PyValue set = new_set({});
        Opened open(set);
        auto items = values_from(body);
        if (!items) return std::unexpected(items.error());
        set.as_seq().items = std::move(*items);
        return set;
    }
    if (tag == "d") {
        if (!body.is_array()) return std::unexpected(std::string("d needs [[k, v], ...]"));
        PyValue dict = new_dict({});
        Opened open(dict);
        std::vector<std::pair<PyValue, PyValue>> entries;
        for (const Json& pair : body.items()) {
            // Read by values_from, so the pair's own brackets do not count as a list and {"self":
            // 0} in it names the dict. The reason an item failed gives way to the general message,
            // though an error kept by tag_failure stays available.
            auto kv = values_from(pair);
            if (!kv || kv->size() != 2) return std::unexpected(std::string("d needs [[k, v], ...]"));
            entries.emplace_back(std::move((*kv)[0]), std::move((*kv)[1]));
        }
        dict.as_dict().entries = std::move(entries);
        return dict;
    }
    if (tag == "self") return enclosing_container(body);
    if (tag == "mpf") {
        if (!body.is_string()) return std::unexpected(std::string("mpf needs decimal text"));
        auto wp = static_cast<mpfr_prec_t>(std::max<std::uint64_t>(script_thread_state.working_precision, 2));
        return mpf_to_value(parse_mpf(body.as_string(), wp));
    }
    if (tag == "re") {
        if (!body.is_string()) return std::unexpected(std::string("re needs the pattern text"));
        auto pattern = compile_pattern(body.as_string());
        if (!pattern) return std::unexpected(pattern.error().message);
        return *std::move(pattern);
    }
    if (tag == "expr") {
        auto x = expr_from_tree(body);
        if (!x) return std::unexpected(x.error());
        return value_from_expr(std::move(*x));
    }
    if (tag == "poly") return poly_from_tree(body);
    if (tag == "math" || tag == "fn" || tag == "opaque_fn") return typed_math_value(tag, body);
    return std::unexpected("unknown value tag " + tag);
}

Json reply_value(const PyValue& v) {
    // A value whose text passes the runtime's bound is answered with that bound's error:
    // a reply line stays within the size of any other text.
    auto repr = repr_bounded(v);
    if (!repr) return reply_error(repr.error());
    JsonObject out{{"ok", Json::boolean(true)}, {"type", Json::string(type_name(v))}, {"repr", Json::string(*std::move(repr))}};
    if (v.is(Tag::Str)) out.emplace_back("text", Json::string(v.as_str()));
    if (v.is(Tag::Float)) out.emplace_back("f", Json::string(hex_text(v.as_float())));
    if (v.is(Tag::Mpf)) {
        // The exact value: the repr shows an mpf only to double precision.
        char* text = nullptr;
        // MPFR allocates the text, so it goes back through mpfr_free_str. If formatting fails, the
        // reply is sent without "m".
        if (mpfr_asprintf(&text, "%Ra", v.as_mpf()) >= 0) {
            out.emplace_back("m", Json::string(text));
            mpfr_free_str(text);
        }
    }
    if (v.is(Tag::Complex))
        out.emplace_back("c", Json::array({Json::string(hex_text(v.as_complex().re)), Json::string(hex_text(v.as_complex().im))}));
    return Json::object(std::move(out));
}

Json reply_error(const PyError& e) {
    // Indexed by the numeric value of ErrorKind, so the order must match the enum and a new kind
    // needs a name here.
    static constexpr const char* kinds[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                            "Key",   "Index",        "Unsupported", "Other"};
    return Json::object({{"ok", Json::boolean(false)},
                         {"kind", Json::string(kinds[static_cast<int>(e.kind)])},
                         {"message", Json::string(e.message)}});
}

// Hands the error over and clears it, so it cannot be reported again for a later argument.
std::optional<PyError> take_tag_error() { return std::exchange(last_tag_error, std::nullopt); }

void release_cycles() {
    // The record is taken out before anything is released, and the local copies keep each
    // container alive while it is emptied.
    std::vector<PyValue> holders = std::exchange(self_holders, {});
    for (const PyValue& c : holders) {
        // Moved out first: the items die after the container is empty, so none of them
        // is released while a container that holds it is still being changed.
        if (c.is(Tag::Dict)) {
            auto entries = std::move(c.as_dict().entries);
            c.as_dict().entries.clear();
        } else {
            auto items = std::move(c.as_seq().items);
            c.as_seq().items.clear();
        }
    }
}

}  // namespace vel::probe

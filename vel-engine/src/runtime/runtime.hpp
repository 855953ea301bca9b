// The script value runtime: Python's value semantics, type names and messages for the
// subset the model's procedures use. Every operation is a free function over borrowed
// values that returns a new result; a failure is returned, never thrown.
#pragma once

#include "json/json.hpp"
#include "runtime/arg.hpp"
#include "runtime/expr.hpp"
#include "runtime/mpf.hpp"
#include "runtime/value.hpp"

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vel {

// ---- numeric tower and conversions ----------------------------------------------------

// The integer as an int when it fits in 64 bits, else a big int.
PyValue int_from_bigint(const mpz_class& b);
// Unsupported "an integer beyond 64 bits" beyond 4194304 bits, else int_from_bigint.
PyResult bounded_bigint(const mpz_class& b);
inline constexpr unsigned long max_exact_bits = 4194304;

std::expected<double, PyError> to_float(const PyValue& v);
std::optional<ComplexParts> to_complex(const PyValue& v);
std::optional<mpz_class> to_bigint(const PyValue& v);
std::optional<Rational> to_fraction(const PyValue& v);
std::expected<Rational, PyError> float_to_ratio(double x);
std::optional<Expr> to_rational(const PyValue& v);
Rational new_ratio(const mpz_class& n, const mpz_class& d);
std::optional<std::pair<std::int64_t, std::int64_t>> int_pair(const PyValue& a, const PyValue& b);
std::expected<std::int64_t, PyError> to_i64(const PyValue& v);
// The integer value of an already truncated or rounded double.
PyResult float_to_int(double x);
// The double nearest to a big integer (ties to even); none beyond the double range.
std::optional<double> bigint_to_f64(const mpz_class& b);
// The double nearest to a rational (ties to even); an infinity beyond the double range.
double rational_to_f64(const Rational& q);

enum class Ordering : std::int8_t { Less = -1, Equal = 0, Greater = 1, Unordered = 2 };
// The three-way order of two values: Unordered when a NaN takes part (in sequences, at
// the first items that differ), so that < and <= answer False as Python's do.
std::expected<Ordering, PyError> compare_values(const PyValue& a, const PyValue& b);
std::expected<Ordering, PyError> exact_compare(const PyValue& a, const PyValue& b);
Ordering mpf_compare(const PyValue& a, const PyValue& b);
// Structural equality of two expressions (NaN equals NaN here).
inline bool expr_equal(const Expr& a, const Expr& b) { return expr_eq(a, b); }

// ---- equality, ordering, membership --------------------------------------------------
// Containers compare element by element; an element that is the very object it is
// compared with (op_is) is equal to it without being looked into, so a list that holds
// itself equals itself. Nesting past max_compare_depth (two distinct containers that
// hold themselves, a chain of a thousand lists) fails with comparison_too_deep().

inline constexpr int max_compare_depth = 1000;
using Equality = std::expected<bool, PyError>;
// Other "maximum recursion depth exceeded in comparison".
std::unexpected<PyError> comparison_too_deep();
// a == b.
Equality equal_values(const PyValue& a, const PyValue& b);
// a == b as the items of containers and the scans compare: true at once for one object.
Equality equal_items(const PyValue& a, const PyValue& b);
// The position of the first item equal to x (equal_items), none when there is none.
std::expected<std::optional<std::size_t>, PyError> find_equal(std::span<const PyValue> items, const PyValue& x);
Equality contains_equal(std::span<const PyValue> items, const PyValue& x);
// An Equality as a result: the bool, or the error.
inline PyResult bool_result(const Equality& e) {
    if (!e) return std::unexpected(e.error());
    return PyValue::from_bool(*e);
}
// equal_values for values whose comparison cannot fail (numbers, text, containers that
// are not nested deep): a comparison past the depth bound is a defect of the caller and
// stops the computation.
bool values_equal(const PyValue& a, const PyValue& b);
PyResult op_lt(const PyValue& a, const PyValue& b);
PyResult op_le(const PyValue& a, const PyValue& b);
bool op_is(const PyValue& a, const PyValue& b);
PyResult op_in(const PyValue& container, const PyValue& item);
Equality set_is_subset(const SeqObject& a, const SeqObject& b);
PyResult min_max(const PyValue& a, const PyValue& b, bool max);

// ---- subscripts, item assignment, iteration, calls -------------------------------------

PyResult subscript(const PyValue& obj, const PyValue& index);
std::expected<void, PyError> set_item(const PyValue& container, const PyValue& key, PyValue value);

class ValueIter {
public:
    static ValueIter over_list(PyValue list) { return ValueIter(std::move(list), {}); }
    static ValueIter over_items(std::vector<PyValue> items) { return ValueIter(PyValue(), std::move(items)); }
    // Inline: a loop over a list calls this once per element.
    std::optional<PyValue> next() {
        if (list_.is(Tag::List)) {
            const SeqObject& list = list_.as_seq();
            // The element is copied out at once, so checking for a writer is all the read
            // borrow has to do here.
            if (list.borrow.writing) [[unlikely]]
                borrow_conflict(false);
            const std::size_t at = pos_++;
            if (at < list.items.size()) return list.items[at];
            return std::nullopt;
        }
        if (pos_ < items_.size()) return std::move(items_[pos_++]);
        return std::nullopt;
    }

private:
    ValueIter(PyValue list, std::vector<PyValue> items) : list_(std::move(list)), items_(std::move(items)) {}
    PyValue list_;                // a live list (None when iterating owned items)
    std::vector<PyValue> items_;  // owned items
    std::size_t pos_ = 0;
};
std::expected<ValueIter, PyError> iter_value(const PyValue& v);
inline std::optional<PyValue> iter_next(ValueIter& it) { return it.next(); }
std::expected<std::vector<PyValue>, PyError> iter_items(const PyValue& v);
PyResult call_value(const PyValue& f, std::span<const PyValue> args);
using KeywordList = std::vector<std::pair<PyValue, PyValue>>;
std::expected<void, PyError> unpack_kwargs(KeywordList& kwargs, const PyValue& mapping);
// The group a match subscript names (an int or a group name).
PyResult group_index(const PyValue& match, const PyValue& index);

// ---- arithmetic operators --------------------------------------------------------------
// Each binary operator first offers its operands to the multi-precision arithmetic
// (mpf_arith) and then to the symbolic arithmetic (sym_arith); only when both decline do
// the numeric and sequence rules run.

// The symbolic arithmetic of + - * / ** (implemented with the symbolic algebra): none
// when neither operand is an Expr or a Poly.
std::optional<PyResult> sym_arith(const PyValue& a, const PyValue& b, std::string_view op);

PyResult op_add(const PyValue& a, const PyValue& b);
PyResult op_sub(const PyValue& a, const PyValue& b);
PyResult op_mul(const PyValue& a, const PyValue& b);
PyResult op_truediv(const PyValue& a, const PyValue& b);
PyResult op_floordiv(const PyValue& a, const PyValue& b);
PyResult op_mod(const PyValue& a, const PyValue& b);
PyResult op_pow(const PyValue& base, const PyValue& exponent);
PyResult op_neg(const PyValue& x);
PyResult op_iadd(const PyValue& target, const PyValue& v);

PyResult float_pow(double x, double y);
// (a + bi) / (c + di) by the scaled formula; ZeroDivision for a zero divisor.
std::expected<ComplexParts, PyError> complex_divide(ComplexParts n, ComplexParts d);
std::expected<ComplexParts, PyError> complex_pow(ComplexParts z, ComplexParts w);
// The floored quotient and remainder of two doubles (remainder with the divisor's sign).
std::expected<std::pair<double, double>, PyError> float_divmod(double x, double y);
PyResult big_pow(const mpz_class& base, std::uint64_t e);
PyResult fraction_pow(const Rational& q, std::int64_t n);
std::expected<std::int64_t, PyError> bigint_to_i64(const mpz_class& b);
// The items without later duplicates (equal_items).
std::expected<std::vector<PyValue>, PyError> dedupe_values(std::span<const PyValue> items);

// ---- builtin conversions and number attributes ------------------------------------------

PyResult builtin_abs(const PyValue& x);
PyResult builtin_float(const PyValue& x);
PyResult builtin_int(const PyValue& x);
PyResult attr_real(const PyValue& x);
PyResult attr_imag(const PyValue& x);
PyResult attr_numerator(const PyValue& x);
PyResult attr_denominator(const PyValue& x);
// The Euclidean norm of non-negative doubles, `largest` their largest element and
// `nan_seen` whether one was NaN; exact to within a rounding for any sizes.
double vector_norm(std::span<const double> v, double largest, bool nan_seen);

// ---- value text ------------------------------------------------------------------------

// The text of a value grows past no bound of its own (a list can hold one long list a
// million times over), so it is built against max_text_size, the bound of repetition:
// the bounded forms refuse a longer text with Overflow, checked while it grows. The plain
// forms, for messages, end such a text with "..." where the bound stopped it.
inline constexpr std::size_t max_text_size = std::size_t{1} << 24;
std::expected<std::string, PyError> repr_bounded(const PyValue& v);
std::expected<std::string, PyError> display_bounded(const PyValue& v);
std::unexpected<PyError> text_too_long();
std::string repr_value(const PyValue& v);
std::string display_value(const PyValue& v);
std::vector<std::string> repr_each(std::span<const PyValue> values);
inline constexpr int max_str_digits = 4300;
std::expected<std::string, PyError> int_to_decimal(const mpz_class& n);
std::string format_float(double x);
std::string repr_str(std::string_view text);
// format_float without a final ".0"; "nan", "inf", "-inf" for non-finite values.
std::string float_text_short(double x);

// ---- values as JSON and inputs as values -------------------------------------------------

// Past max_text_size characters of JSON text the bounded form refuses with Overflow and
// the plain one gives null.
std::expected<Json, PyError> value_to_json_bounded(const PyValue& v);
Json value_to_json(const PyValue& v);
PyValue arg_to_value(const Arg& arg);

// ---- method calls --------------------------------------------------------------------
// One entry point for every method of every kind of value: the receiver's kind picks a
// sorted table of names, the name picks the handler. No keyword arguments; arguments
// beyond those a method reads are ignored.

PyResult call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
// A copy of the first argument; Type "{name}() missing an argument" when there is none.
PyResult first_arg(std::span<const PyValue> args, std::string_view name);
// The text of argument i: Type "missing argument" or "a str is required".
std::expected<std::string_view, PyError> str_arg(std::span<const PyValue> args, std::size_t i);
// Where the search of find, index and count begins, read from the optional argument 1:
// the character position and its byte offset; none when it lies past the end of the
// text, so that nothing can be found.
struct SearchStart {
    std::size_t chars = 0;
    std::size_t bytes = 0;
};
std::expected<std::optional<SearchStart>, PyError> apply_start(std::string_view text, std::span<const PyValue> args);

// Methods of re.Pattern and re.Match (implemented with the regular-expression module).
// The dispatch hands pattern_method only the names a pattern has.
PyResult pattern_method(const PyValue& pattern, std::string_view name, std::span<const PyValue> args);
PyResult match_method(const PyValue& match, std::string_view name, std::span<const PyValue> args);
// Methods of Expr and Poly (implemented with the symbolic algebra). The dispatch hands it
// only the names the receiver's kind has, and never a Poly with irrational coefficients.
PyResult symbolic_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);

}  // namespace vel

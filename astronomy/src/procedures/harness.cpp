// The self-check every capability ends in: the first run's result becomes the answer's
// outputs, and a second run of the same compute function, with the inputs taken by name
// from a dict of everything the request gave, measures how reproducible they are. The
// engine, not this file, judges the residual.
//
// With VEL_DEBUG in the environment the check explains itself on standard error; the
// variable is looked up every time, so it can be switched on in a running session.
#include "procedures/procedures.hpp"

#include "procedures/helpers.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace vel::astro {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

bool debug_enabled() { return std::getenv("VEL_DEBUG") != nullptr; }

// One whole line under the stream's lock, so lines of checks on different threads never
// interleave.
void debug_line(const std::string& line) {
    std::FILE* err = stderr;
    flockfile(err);
    std::fwrite(line.data(), 1, line.size(), err);
    std::fflush(err);
    funlockfile(err);
}

// The shortest digits that read back to x, laid out without an exponent ("0.00000015",
// "2", "0.5"), or "inf" / "NaN".
std::string residual_text(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    (void)ec;  // 64 characters hold any double in scientific form
    std::string_view text(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (text.front() == '-') {
        out.push_back('-');
        text.remove_prefix(1);
    }
    const std::size_t e_at = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e_at))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    std::string_view exp_text = text.substr(e_at + 1);
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // The decimal point sits after digit number exponent + 1.
    const long point = static_cast<long>(exponent) + 1;
    const long count = static_cast<long>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

// Whether a number in an output is an infinity or a NaN, which its JSON form can only
// write as null; an infinity first, as the likelier sign of an overflow. Lists and tuples
// are looked into a few levels deep (an output never nests further, and a list that holds
// itself must not be followed for ever).
NonFinite non_finite_in(const PyValue& v, int depth = 0) {
    auto of = [](double x) {
        return std::isinf(x) ? NonFinite::Infinite : std::isnan(x) ? NonFinite::NotANumber : NonFinite::None;
    };
    switch (v.tag()) {
    case Tag::Float: return of(v.as_float());
    case Tag::Mpf: return of(mpf_to_float(v.as_mpf()));
    case Tag::Fraction: return of(rational_to_f64(v.as_fraction()));
    case Tag::Complex: {
        const NonFinite re = of(v.as_complex().re);
        return re != NonFinite::None ? re : of(v.as_complex().im);
    }
    case Tag::List:
    case Tag::Tuple: {
        if (depth >= 4) return NonFinite::None;
        auto items = iter_items(v);
        if (!items) return NonFinite::None;
        NonFinite found = NonFinite::None;
        for (const PyValue& item : *items) {
            const NonFinite f = non_finite_in(item, depth + 1);
            if (f == NonFinite::Infinite) return f;
            if (f != NonFinite::None) found = f;
        }
        return found;
    }
    default: return NonFinite::None;
    }
}

std::vector<NativeOutput> outputs_of(const PyValue& result) {
    const auto& entries = result.as_dict().entries;
    std::vector<NativeOutput> outputs;
    outputs.reserve(entries.size());
    for (const auto& [key, value] : entries)
        outputs.push_back(NativeOutput{display_value(key), value_to_json(value), non_finite_in(value)});
    return outputs;
}

PyValue input_dict(const ArgMap& inputs) {
    std::vector<std::pair<PyValue, PyValue>> pairs;
    pairs.reserve(inputs.size());
    for (const auto& [symbol, arg] : inputs) pairs.emplace_back(new_str(symbol), arg_to_value(arg));
    return new_dict(std::move(pairs));
}

// The inputs bound by name: a required one by subscript, an optional one by get with
// its default.
std::expected<std::vector<PyValue>, PyError> bind_inputs(const PyValue& dict, const Capability& capability) {
    std::vector<PyValue> values;
    values.reserve(capability.inputs.size());
    for (const InputBinding& binding : capability.inputs) {
        PyValue symbol = new_str(std::string(binding.symbol));
        PyResult bound;
        if (binding.fallback == InputDefault::Required) {
            bound = subscript(dict, symbol);
        } else {
            PyResult fallback = binding_default(binding.fallback);
            if (!fallback) return std::unexpected(std::move(fallback.error()));
            const PyValue get_args[] = {symbol, *fallback};
            bound = call_method(dict, "get", get_args);
        }
        if (!bound) return std::unexpected(std::move(bound.error()));
        values.push_back(std::move(*bound));
    }
    return values;
}

// The check proper: the largest relative difference of the re-run's outputs, or the
// error that stopped it.
PyResult check_proper(const PyValue& dict, const PyValue& first, const Capability& capability) {
    PyResult rerun = [&]() -> PyResult {
        if (capability.compute == nullptr) return fail(ErrorKind::Other, "no procedure");
        auto values = bind_inputs(dict, capability);
        if (!values) return std::unexpected(std::move(values.error()));
        return capability.compute(*values);
    }();
    if (!rerun) {
        // Only running out of work is a failure of the check itself; any other failure
        // of the re-run means it could not reproduce the answer.
        if (rerun.error().kind == ErrorKind::Unsupported) return std::unexpected(std::move(rerun.error()));
        return float_v(infinity);
    }
    PyValue r = float_v(0.0);
    VEL_LET(items, call_method(*rerun, "items", {}));
    auto it = iter_value(items);
    if (!it) return std::unexpected(std::move(it.error()));
    while (std::optional<PyValue> item = iter_next(*it)) {
        auto pair = iter_items(*item);
        if (!pair) return std::unexpected(std::move(pair.error()));
        if (pair->size() != 2) return refuse("unpack");
        const PyValue& key = (*pair)[0];
        VEL_LET(known, op_in(first, key));
        if (!truthy(known)) return float_v(infinity);
        VEL_LET(before, subscript(first, key));
        VEL_LET(c, compare_outputs(before, (*pair)[1]));
        // c replaces r only when r < c, so a NaN difference never spoils the residual.
        VEL_LET(larger, min_max(r, c, true));
        r = std::move(larger);
    }
    return r;
}

}  // namespace

PyResult default_inclination() { return op_truediv(float_v(pi_value), int_v(2)); }

PyResult binding_default(InputDefault fallback) {
    switch (fallback) {
    case InputDefault::Float0: return float_v(0.0);
    case InputDefault::Int0: return int_v(0);
    case InputDefault::None: return PyValue();
    case InputDefault::Electron: return new_str("electron");
    case InputDefault::HalfPi: return default_inclination();
    case InputDefault::Required: break;
    }
    return fail(ErrorKind::Other, "a required input has no default");
}

PyResult compare_outputs(const PyValue& a, const PyValue& b) {
    if (a.is(Tag::Bool) || a.is(Tag::Str) || b.is(Tag::Bool) || b.is(Tag::Str))
        return float_v(values_equal(a, b) ? 0.0 : infinity);
    // Anything float() cannot read counts as not reproduced, even when equal in both runs.
    auto unreadable = [](const PyError& e) {
        return e.kind == ErrorKind::Value || e.kind == ErrorKind::Type ||
               (e.kind == ErrorKind::Other && e.message == "TypeError");
    };
    PyResult x = builtin_float(a);
    if (!x) return unreadable(x.error()) ? PyResult(float_v(infinity)) : x;
    PyResult y = builtin_float(b);
    if (!y) return unreadable(y.error()) ? PyResult(float_v(infinity)) : y;
    VEL_LET(difference, op_sub(*x, *y));
    VEL_LET(d, builtin_abs(difference));
    if (values_equal(d, int_v(0))) return float_v(0.0);
    VEL_LET(ax, builtin_abs(*x));
    VEL_LET(ay, builtin_abs(*y));
    VEL_LET(s, min_max(ax, ay, true));
    VEL_LET(positive, op_lt(int_v(0), s));
    if (!truthy(positive)) return float_v(infinity);  // s is 0 or NaN
    return op_truediv(d, s);
}

void check_native_result(NativeOutcome& out, PyResult result, const ArgMap& inputs, const Capability& capability,
                         bool range_left) {
    if (!result) {
        if (result.error().kind == ErrorKind::Value) {
            out.value = NativeOutcome::Error{std::move(result.error().message)};
            return;
        }
        // A power or a conversion beyond the doubles, or a divisor that underflowed to zero
        // (or is the reciprocal of an overflow), is a property of the inputs, not a defect:
        // the inputs are refused. A division by zero with the range never left is a defect.
        const ErrorKind kind = result.error().kind;
        if (kind == ErrorKind::Overflow || (kind == ErrorKind::ZeroDivision && range_left)) {
            if (debug_enabled()) debug_line("beyond the doubles: " + result.error().diagnostic() + "\n");
            out.value = NativeOutcome::Error{std::string(beyond_range_message)};
            return;
        }
        if (debug_enabled()) debug_line("internal error: " + result.error().diagnostic() + "\n");
        out.value = NativeOutcome::NoAnswer{};
        return;
    }
    const PyValue first = std::move(*result);
    if (!first.is(Tag::Dict)) {
        out.value = NativeOutcome::NoAnswer{};
        return;
    }
    std::vector<NativeOutput> outputs = outputs_of(first);
    double residual = not_a_number;
    {
        const PyValue dict = input_dict(inputs);
        PyResult checked = check_proper(dict, first, capability);
        if (checked) {
            auto value = to_float(*checked);
            residual = value ? *value : not_a_number;
        } else if (debug_enabled()) {
            debug_line("check error: " + checked.error().diagnostic() + "\n");
        }
    }
    if (!(residual <= 1e-9) && debug_enabled()) debug_line("check failed: residual " + residual_text(residual) + "\n");
    out.value = NativeOutcome::Outputs{std::move(outputs), residual};
}

}  // namespace vel::astro

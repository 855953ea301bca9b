// The capability runner: checks every given input against its declaration, reads
// quantities in SI, checks required inputs, whole-number kinds and conditions, then
// computes through the model's native entry or from the procedure's own formulas.
// The first refusal ends the run, in the order a user would want to fix things: a bad
// input before a missing one, and the first bad input in request order.
#include "engine/engine.hpp"

#include "engine/engine_private.hpp"
#include "num/num.hpp"
#include "num/text.hpp"
#include "runtime/runtime.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace vel {

namespace {

using engine_detail::fill;
using engine_detail::kind_words;
using engine_detail::with_article;

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

struct RunState {
    ArgMap args;
    VarMap si_map;
    TextInputs text_map;
    std::vector<std::string> order;
};

const InputSpec* input_decl(const Procedure& procedure, std::string_view symbol) {
    for (const InputSpec& decl : procedure.inputs)
        if (decl.symbol == symbol) return &decl;
    return nullptr;
}

// A letter other than the exponent's "e": an ASCII letter, or an alphabetic character
// from U+00AA upward.
bool is_letter(char32_t c) {
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    return c >= 0xAA && u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

// A number typed without a unit, with its blanks taken out: the characters that are read
// (a typographic minus written "-"), where each run of blanks stood in them (the index of
// the character after it), and whether a letter other than an exponent's is among them.
struct Unblanked {
    std::string text;
    std::vector<std::size_t> blanks;
    bool letter = false;
};

Unblanked without_blanks(std::string_view trimmed) {
    Unblanked u;
    u.text.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size();) {
        const std::size_t at = i;
        const char32_t c = engine_detail::next_char(trimmed, i);
        if (engine_detail::is_white_space(c)) {
            const std::size_t here = u.text.size();
            if (here > 0 && (u.blanks.empty() || u.blanks.back() != here)) u.blanks.push_back(here);
            continue;
        }
        if (c != 'e' && c != 'E' && is_letter(c)) u.letter = true;
        if (is_typographic_minus(c))
            u.text.push_back('-');
        else
            u.text.append(trimmed.substr(at, i - at));
    }
    // Only blanks inside the text count; the text came trimmed, so this is a guard.
    if (!u.blanks.empty() && u.blanks.back() == u.text.size()) u.blanks.pop_back();
    return u;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

// Whether blanks at `cuts`, inside the digits text[begin, end), part them into thousands as
// people write them: before a point one to three digits, the first not 0, then groups of
// exactly three ('12 500'); after a point groups of three, the last of one to three
// ('0.000 001', '3.141 59').
bool parts_thousands(std::string_view text, std::size_t begin, std::size_t end, std::span<const std::size_t> cuts,
                     bool after_point) {
    std::size_t from = begin;
    for (const std::size_t cut : cuts) {
        const std::size_t size = cut - from;
        const bool leading_group = !after_point && from == begin;
        if (leading_group ? size > 3 || text[begin] == '0' : size != 3) return false;
        from = cut;
    }
    const std::size_t last = end - from;
    return after_point ? last >= 1 && last <= 3 : last == 3;
}

// Whether the sign at text[i] begins a number: the whole text's, or a quotient's second part's.
bool leading_sign(std::string_view text, std::size_t i) {
    return is_sign(text[i]) && (i == 0 || text[i - 1] == '/');
}

// Whether every blank inside the number says nothing of its value: one around the slash of a
// quotient ('1 / 2'), after a leading sign ('- 3'), or between thousands. Anywhere else
// ('0 5', '1.5 2', '70 2', '2 e3') the digits on its two sides read together would be a
// number nobody typed.
bool blanks_say_nothing(const Unblanked& u) {
    const std::string& t = u.text;
    for (std::size_t b = 0; b < u.blanks.size();) {
        const std::size_t at = u.blanks[b];
        if (t[at - 1] == '/' || t[at] == '/' || leading_sign(t, at - 1)) {
            ++b;
            continue;
        }
        if (!is_digit(t[at - 1]) || !is_digit(t[at])) return false;
        // The run of digits this blank stands in is judged whole, with every blank inside it.
        std::size_t begin = at - 1;
        while (begin > 0 && is_digit(t[begin - 1])) --begin;
        std::size_t end = at;
        while (end < t.size() && is_digit(t[end])) ++end;
        std::size_t past = b;
        while (past < u.blanks.size() && u.blanks[past] < end) ++past;
        const bool after_point = begin > 0 && t[begin - 1] == '.';
        const bool whole_part = begin == 0 || t[begin - 1] == '/' || leading_sign(t, begin - 1);
        if (!(after_point || whole_part) ||
            !parts_thousands(t, begin, end, std::span(u.blanks).subspan(b, past - b), after_point))
            return false;
        b = past;
    }
    return true;
}

bool all_digits(std::string_view s) { return !s.empty() && std::ranges::all_of(s, is_digit); }

// A mixed number: a whole number, a blank and a proper fraction with no blank around its
// slash ('1 1/2', '-4 3/4', '1 000 1/8'), each part's digits led by one that is not 0. None
// for any other text, which the other readings judge ('1 500/2' is 1500/2: 500/2 is no
// proper fraction).
std::optional<double> mixed_number(const Unblanked& u) {
    const std::string_view t = u.text;
    if (u.blanks.empty()) return std::nullopt;
    const std::size_t start = leading_sign(t, 0) ? 1 : 0;
    const std::size_t slash = t.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // The last blank before the slash parts the whole number from the numerator; none may
    // stand in the denominator or beside the slash.
    std::size_t cut = 0;
    std::size_t inside_whole = 0;  // the blanks between the whole number's digits
    for (const std::size_t at : u.blanks) {
        if (at >= slash) return std::nullopt;
        if (at <= start) continue;
        if (cut != 0) ++inside_whole;
        cut = at;
    }
    if (cut == 0) return std::nullopt;
    const std::string_view whole = t.substr(start, cut - start);
    const std::string_view numerator = t.substr(cut, slash - cut);
    const std::string_view denominator = t.substr(slash + 1);
    if (!all_digits(whole) || !all_digits(numerator) || !all_digits(denominator)) return std::nullopt;
    if (whole[0] == '0' || numerator[0] == '0' || denominator[0] == '0') return std::nullopt;
    // Proper: the numerator below the denominator, both as written without leading zeros.
    if (numerator.size() > denominator.size() || (numerator.size() == denominator.size() && numerator >= denominator))
        return std::nullopt;
    const auto first_cut = std::ranges::find_if(u.blanks, [&](std::size_t at) { return at > start; });
    if (inside_whole > 0 && !parts_thousands(t, start, cut, std::span(first_cut, inside_whole), false))
        return std::nullopt;
    const double sign = t[0] == '-' ? -1.0 : 1.0;
    // The value is the quotient of two whole numbers, (whole x denominator + numerator) /
    // denominator, rounded once to the nearest double, however long they are. A whole number
    // of more than 400 digits is beyond the doubles whatever its fraction; a denominator of
    // more than 1000 digits is no fraction anyone typed.
    if (whole.size() > 400) return sign * std::numeric_limits<double>::infinity();
    if (denominator.size() > 1000) return std::nullopt;
    const mpz_class d{std::string(denominator)};
    Rational q(mpz_class{std::string(whole)} * d + mpz_class{std::string(numerator)}, d);
    q.canonicalize();
    return sign * rational_to_f64(q);
}

// A number typed without a unit: 'a/b' is a quotient, a typographic minus is the sign it
// stands for, any letter but an exponent's makes it unreadable, and a blank is read by where
// it stands: between thousands, around the slash, after the sign and at the ends it is
// nothing, between a whole number and a proper fraction it makes a mixed number, and
// anywhere else the text is no number.
std::optional<double> plain_text_number(std::string_view typed) {
    const std::string_view trimmed = trim_white_space(unquoted(typed));
    // A power of ten ('10^4', '2 x 10^-3') is one number.
    if (auto power = read_leading_number(trimmed); power && power->length == trimmed.size()) return power->value;
    const Unblanked u = without_blanks(trimmed);
    if (auto mixed = mixed_number(u)) return mixed;
    if (!blanks_say_nothing(u)) return std::nullopt;
    const std::string& rest = u.text;
    if (std::size_t slash = rest.find('/'); slash != std::string::npos) {
        auto numerator = engine_detail::read_float_notation(std::string_view(rest).substr(0, slash));
        auto denominator = engine_detail::read_float_notation(std::string_view(rest).substr(slash + 1));
        if (!numerator || !denominator || *denominator == 0.0) return std::nullopt;
        // A NaN part ('1/nan', 'inf/inf') is no number; an infinite quotient is refused by
        // the caller as beyond the doubles.
        const double quotient = *numerator / *denominator;
        if (std::isnan(quotient)) return std::nullopt;
        return quotient;
    }
    if (u.letter) return std::nullopt;
    return engine_detail::read_float_notation(rest);
}

std::optional<double> plain_number(const InputValue& value) {
    if (const std::int64_t* i = value.as_int()) return static_cast<double>(*i);
    if (const double* x = value.as_float()) return *x;
    if (const std::string* t = value.as_text()) return plain_text_number(*t);
    const Json& j = *value.as_json();
    if (j.is_bool()) return j.as_bool() ? 1.0 : 0.0;
    return std::nullopt;
}

// Reads a quantity input into the si map; a refusal is returned as an answer.
std::optional<Answer> read_quantity(const Pack& pack, const InputSpec& decl, const std::string& symbol,
                                    const InputValue& value, RunState& run) {
    // A number beyond the double range, as typed, as sent or once in SI, is refused as
    // 'inf' is.
    const Json* json = value.as_json();
    auto beyond_range = [&] { return beyond_range_answer(symbol, value); };
    // A number below the doubles is refused in the same way: as typed, as sent or once in SI
    // it would be 0 (or a few digits of itself), which is not what the user gave.
    auto below_range = [&] { return below_range_answer(symbol, value); };
    if (json && json->is_number())
        return underflows(value, json_number_f64(json->number_text()).value_or(INFINITY)) ? below_range() : beyond_range();
    double si = 0.0;
    auto kind = decl.kind == "number" ? pack.kinds.end() : pack.kinds.find(decl.kind);
    if (kind == pack.kinds.end()) {
        auto x = plain_number(value);
        if (!x && decl.named_unit) {
            // A pure number counted in a unit its meaning names takes a value written in
            // any unit of that dimension: "70 km/s/Mpc", "70 km s^-1 Mpc^-1", "2.27e-18 1/s",
            // "0.5 mag". Only a unit of another dimension is "not a speed per distance";
            // a text that is no unit at all cannot be read.
            const NamedUnit& named = *decl.named_unit;
            if (auto q = read_quantity_text(value, named.text)) {
                if (q->unit == named.text || (named.text.size() >= 3 && equals_ascii_lower(q->unit, named.text))) {
                    x = q->value;
                } else {
                    auto unit = parse_unit_text(q->unit);
                    // A number after the number ('70 1') is no unit of it, though "1" is the
                    // unit of a pure number: the two are one number typed with a stray blank.
                    if (!unit || is_decimal_literal(q->unit))
                        return outcome_answer("INVALID_INPUT",
                                              fill("cannot read {}={}: give a number and a unit of {} (e.g. '3 {}').",
                                                   {symbol, input_shown(value), named.quantity, named.text}));
                    std::optional<Unit> ratio;
                    if (named.unit && same_dimension(*unit, named.unit->dim) && unit->offset == 0.0)
                        ratio = combine_units(*unit, *named.unit, true);
                    if (!ratio)
                        return outcome_answer("INVALID_INPUT",
                                              fill("{} is a number in {}; {} is not {}.",
                                                   {symbol, named.text, input_shown(value), with_article(named.quantity)}));
                    x = to_si_decimal(q->decimal, q->value, *ratio, true);
                }
            }
        }
        if (!x) return outcome_answer("INVALID_INPUT", fill("{}={} is not a number.", {symbol, input_shown(value)}));
        if (std::isinf(*x)) return beyond_range();
        if (underflows(value, *x)) return below_range();
        si = *x;
    } else {
        const Kind& k = kind->second;
        auto q = read_quantity_text(value, k.unit);
        if (!q) return unreadable_quantity_answer(symbol, value, k.name, k.unit);
        // A latitude, longitude, declination or hour angle may end with its direction
        // ('33.9 deg S'); a right ascension or an hour angle may be written in hours of angle.
        const auto [unit_text, direction] = split_direction(q->unit);
        const bool hours = decl.hours && is_hour_unit_text(unit_text);
        auto unit = hours ? std::expected<Unit, std::string>(hour_of_angle()) : parse_unit_text(unit_text);
        if (!unit) return unreadable_quantity_answer(symbol, value, k.name, k.unit);
        if (!same_dimension(*unit, k.dim))
            return outcome_answer("INVALID_INPUT", fill("{} is {}: its unit must be like {}, not '{}'.",
                                                        {symbol, with_article(kind_words(k.name)), k.unit, q->unit}));
        double sign = 1.0;
        if (!direction.empty()) {
            // The direction gives the sign, so a value that already has one is contradictory.
            auto s = direction_sign(decl, direction_letter(direction));
            if (!s || q->decimal.starts_with('-')) return unreadable_quantity_answer(symbol, value, k.name, k.unit);
            sign = *s;
        }
        if (std::isinf(q->value)) return beyond_range();
        si = sign * to_si_decimal(q->decimal, q->value, *unit, k.difference);
        if (std::isinf(si)) return beyond_range();
        if (underflows(value, si)) return below_range();
    }
    auto [at, inserted] = run.si_map.try_emplace(symbol, si);
    if (inserted)
        run.order.push_back(symbol);
    else
        at->second = si;
    run.args.insert_or_assign(symbol, Arg::number(si));
    return std::nullopt;
}

std::optional<Answer> coerce_given(const InputSpec& decl, const std::string& symbol, const InputValue& value,
                                   RunState& run) {
    CoerceResult arg = coerce_input(decl, value);
    if (!arg) {
        if (arg.error().message) return outcome_answer("INVALID_INPUT", *arg.error().message + ".");
        return outcome_answer("INVALID_INPUT",
                              fill("{}: expected a {}, got {}.", {symbol, decl.type, input_shown(value)}));
    }
    if (const std::string* text = std::get_if<std::string>(&arg->value)) {
        auto same = std::find_if(run.text_map.begin(), run.text_map.end(), [&](const auto& e) { return e.first == symbol; });
        if (same == run.text_map.end())
            run.text_map.emplace_back(symbol, *text);
        else
            same->second = *text;
    }
    run.args.insert_or_assign(symbol, std::move(*arg));
    return std::nullopt;
}

std::string declared_inputs(const Procedure& procedure) {
    std::string out;
    for (const InputSpec& decl : procedure.inputs) {
        if (!out.empty()) out += ", ";
        out += fill("{} ({})", {decl.symbol, decl.meaning});
    }
    return out;
}

std::optional<Answer> missing_inputs(const Procedure& procedure, const RunState& run) {
    std::string symbols, meanings;
    for (const InputSpec& decl : procedure.inputs) {
        if (!decl.required || run.args.contains(decl.symbol)) continue;
        if (!symbols.empty()) {
            symbols += ", ";
            meanings += "; ";
        }
        symbols += decl.symbol;
        meanings += decl.meaning;
    }
    if (symbols.empty()) return std::nullopt;
    return outcome_answer("NEEDS_INPUT", fill("{} needs {} ({}). Example: {}.",
                                              {procedure.key, symbols, meanings, procedure.structured_example}));
}

// The real value of a condition's or an output's complex result; NaN when its imaginary
// part is more than rounding noise.
double real_part(const Complex& z) {
    return std::fabs(z.im) <= 1e-12 * std::max(std::fabs(z.re), 1.0) ? z.re : nan_value;
}

bool condition_holds(const ConditionSpec& condition, const VarMap& si_map) {
    auto value = eval_node(condition.diff, si_map);
    const double re = value ? real_part(*value) : nan_value;
    if (std::isnan(re)) return false;
    if (condition.op == ">") return re > 0;
    if (condition.op == "<") return re < 0;
    if (condition.op == ">=") return re >= 0;
    if (condition.op == "<=") return re <= 0;
    if (condition.op == "!=") return std::fabs(re) > 1e-12;
    return false;
}

// An output that is not a finite number makes the answer a refusal, never a solved answer
// with a null value: the first such output in declared order, then any the procedure
// returned without declaring it.
const NativeOutput* first_non_finite(const Procedure& procedure, const std::vector<NativeOutput>& outputs) {
    for (const OutputSpec& declared : procedure.outputs)
        for (const NativeOutput& o : outputs)
            if (o.symbol == declared.symbol && o.non_finite != NonFinite::None) return &o;
    for (const NativeOutput& o : outputs)
        if (o.non_finite != NonFinite::None) return &o;
    return nullptr;
}

// An output whose value lies below the normal doubles, about 1e{exponent}.
Answer effectively_zero_answer(const Procedure& procedure, const SiList& si, const std::string& symbol,
                               long long exponent) {
    return native_error_answer(procedure, si,
                               fill("with these inputs, {} comes out at about 1e{}, smaller than the smallest number "
                                    "this program can represent (about 1e-308): it is effectively zero",
                                    {symbol, std::to_string(exponent)}));
}

// The value of a float output (an int, written without a point or an exponent, is exact by
// nature and never counts as one).
std::optional<double> float_output(const NativeOutput& o) {
    if (!o.value.is_number()) return std::nullopt;
    const std::string& text = o.value.number_text();
    if (text.find_first_of(".eE") == std::string::npos) return std::nullopt;
    return json_number_f64(text);
}

// The first output, in declared order and then any other, that `pick` chooses.
template <class Pick>
const NativeOutput* first_output(const Procedure& procedure, const std::vector<NativeOutput>& outputs, Pick&& pick) {
    for (const OutputSpec& declared : procedure.outputs)
        for (const NativeOutput& o : outputs)
            if (o.symbol == declared.symbol && pick(o)) return &o;
    for (const NativeOutput& o : outputs)
        if (pick(o)) return &o;
    return nullptr;
}

Answer run_native(const Model& model, const Procedure& procedure, std::string_view key, RunState& run, SiList si) {
    if (!model.native) return internal_error_answer();
    NativeOutcome outcome;
    bool range_left = false;
    {
        const FloatRangeWatch watch;
        model.native(outcome, key, run.args);
        range_left = watch.underflowed() || watch.overflowed();
    }
    if (auto* error = std::get_if<NativeOutcome::Error>(&outcome.value))
        return native_error_answer(procedure, si, error->message);
    auto* outputs = std::get_if<NativeOutcome::Outputs>(&outcome.value);
    if (!outputs) return internal_error_answer();
    if (const NativeOutput* bad = first_non_finite(procedure, outputs->outputs)) {
        if (bad->non_finite == NonFinite::Infinite)
            return native_error_answer(
                procedure, si,
                fill("with these inputs, {} comes out beyond the largest number this program can represent (about 1e308)",
                     {bad->symbol}));
        return native_error_answer(procedure, si, fill("{} has no real value for these inputs", {bad->symbol}));
    }
    // A subnormal output lies below the normal doubles and has lost digits there: it is
    // effectively zero, as a formula's output at that size is.
    double below = 0.0;
    auto subnormal = [&](const NativeOutput& o) {
        const std::optional<double> x = float_output(o);
        if (!x || std::fpclassify(*x) != FP_SUBNORMAL) return false;
        below = *x;
        return true;
    };
    if (const NativeOutput* tiny = first_output(procedure, outputs->outputs, subnormal)) {
        const auto exponent = static_cast<long long>(std::floor(log10_f64(std::fabs(below))));
        return effectively_zero_answer(procedure, si, tiny->symbol, exponent);
    }
    // A zero is no answer when a step of the procedure underflowed, or overflowed so that
    // something was divided by infinity: the true value may be far from zero (a product
    // that underflowed on the way to 9e-150 Hz, a quotient by a square that overflowed), and
    // nothing says how far. An exact result raises neither flag, so a difference of equal
    // values or a product with a zero input is still an answer when nothing left the range.
    // A zero input does not excuse a zero output once the range was left: which inputs an
    // output depends on is the procedure's own affair (a zero albedo leaves the flux as it is).
    auto zero = [](const NativeOutput& o) {
        const std::optional<double> x = float_output(o);
        return x && *x == 0.0;
    };
    if (range_left && first_output(procedure, outputs->outputs, zero))
        return native_error_answer(procedure, si, beyond_range_message);
    const double residual = outputs->residual;
    std::vector<OutputValue> values = native_outputs_to_values(std::move(outputs->outputs), procedure, model);
    return build_answer(procedure, std::move(values), std::move(si), run.order, residual, run.si_map, run.text_map, model);
}

// A procedure computed from its own formulas, its equations giving the residual.
Answer run_formulas(const Pack& pack, const Procedure& procedure, RunState& run, SiList si) {
    std::vector<OutputValue> values;
    VarMap with_outputs = run.si_map;
    for (const OutputSpec& output : procedure.outputs) {
        if (!output.expr) return internal_error_answer();
        auto value = eval_node(*output.expr, run.si_map);
        if (!value || !std::isfinite(value->re) || !std::isfinite(value->im)) return internal_error_answer();
        if (std::fabs(value->im) > 1e-12 * std::max(std::fabs(value->re), 1.0))
            return native_error_answer(procedure, si, fill("{} has no real value for these inputs", {output.symbol}));
        if (value->re == 0.0 || std::fpclassify(value->re) == FP_SUBNORMAL) {
            auto estimate = node_magnitude(*output.expr, run.si_map);
            if (estimate && std::isfinite(*estimate) && *estimate < -307) {
                const auto exponent = static_cast<long long>(std::floor(*estimate));
                return effectively_zero_answer(procedure, si, output.symbol, exponent);
            }
        }
        const double re = value->re + 0.0;  // -0.0 becomes 0.0
        values.push_back(OutputValue{output.symbol, Json::number(re), kind_unit_text(pack, output.kind)});
        with_outputs.insert_or_assign(output.symbol, re);
    }

    double residual = 0.0;
    for (const EquationSpec& equation : procedure.equations) {
        auto lhs = eval_node(equation.lhs, with_outputs);
        auto rhs = eval_node(equation.rhs, with_outputs);
        if (!lhs || !rhs) {
            residual = std::numeric_limits<double>::infinity();
            continue;
        }
        const double mismatch = node_abs(Complex{lhs->re - rhs->re, lhs->im - rhs->im}) /
                                std::max(node_abs(*lhs) + node_abs(*rhs), 1.0);
        if (mismatch > residual) residual = mismatch;  // a NaN mismatch leaves it as it is
    }
    return build_answer(procedure, std::move(values), std::move(si), run.order, residual, run.si_map, run.text_map, pack);
}

}  // namespace

Answer run_capability(const Model& model, std::string_view key, const InputList& inputs,
                      const std::optional<std::string>& /*target*/) {
    const Procedure* procedure = find_capability(model.procedures, key);
    if (!procedure) return outcome_answer("INVALID_INPUT", fill("unknown capability '{}'", {key}));

    RunState run;
    for (const auto& [symbol, value] : inputs) {
        const InputSpec* decl = input_decl(*procedure, symbol);
        if (!decl)
            return outcome_answer("INVALID_INPUT", fill("'{}' is not an input of {}. It takes: {}.",
                                                        {symbol, key, declared_inputs(*procedure)}));
        std::optional<Answer> refusal;
        if (decl->type.empty() || decl->type == "number") {
            refusal = read_quantity(model, *decl, symbol, value, run);
        } else if (decl->type == "choice" || procedure->native) {
            refusal = coerce_given(*decl, symbol, value, run);
        } else {
            refusal = outcome_answer("INVALID_INPUT",
                                     fill("{}: {} input is not supported by this build.",
                                          {symbol, with_article(decl->type)}));
        }
        if (refusal) return std::move(*refusal);
    }

    if (auto missing = missing_inputs(*procedure, run)) return std::move(*missing);

    SiList si;
    si.reserve(run.order.size());
    for (const std::string& symbol : run.order) si.emplace_back(symbol, run.si_map.at(symbol));

    for (const InputSpec& decl : procedure->inputs) {
        if (decl.kind != "integer") continue;
        auto value = run.si_map.find(decl.symbol);
        if (value == run.si_map.end()) continue;
        if (std::isnan(value->second) || value->second != std::trunc(value->second))
            return native_error_answer(*procedure, si, fill("{} must be a whole number", {decl.symbol}));
    }

    for (const ConditionSpec& condition : procedure->conditions)
        if (!condition_holds(condition, run.si_map))
            return native_error_answer(*procedure, si,
                                       fill("the condition {} does not hold for these inputs", {condition.text}));

    if (procedure->native) return run_native(model, *procedure, key, run, std::move(si));
    return run_formulas(model, *procedure, run, std::move(si));
}

}  // namespace vel

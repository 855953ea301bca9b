// The compute bridge. The desktop and the engine meet only through JSON text: the request
// carries every input as one string (value, blank, unit) so that the engine alone parses
// numbers and units, and the reply is read defensively, since a reply without an outcome
// must still become something the answer card can show.
#include "compute/compute.hpp"

#include "compute/reply.hpp"
#include "engine/engine.hpp"
#include "figures/figures.hpp"
#include "num/num.hpp"
#include "num/text.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace vel::desk {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

// The text without white space at either end. Typed values rarely have any, and a text
// whose first and last bytes are ASCII characters other than white space is its own
// trimmed text (no ill-formed UTF-8 sequence swallows an ASCII byte): it is seen without
// walking it character by character.
std::string_view trimmed(std::string_view text) {
    if (text.empty()) return text;
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    if (first < 0x80 && last < 0x80 && !is_white_space(first) && !is_white_space(last)) return text;
    return trim_white_space(text);
}

// An integer of any length: its digits without leading zeros, the minus sign kept.
std::optional<std::string> integer_text(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (!is_digit(c)) return std::nullopt;
    const std::size_t first = text.find_first_not_of('0');
    std::string digits = first == std::string_view::npos ? std::string("0") : std::string(text.substr(first));
    return negative ? "-" + digits : digits;
}

// A float written with digits, ".", signs and exponents only, read whole; overflow reads as
// an infinity.
std::optional<double> float_value(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) body.remove_prefix(1);
    if (body.empty() || !(is_digit(body[0]) || body[0] == '.')) return std::nullopt;
    for (char c : body)
        if (!(is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
    if (text.size() > 4096) return std::nullopt;
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    std::string copy(text[0] == '+' ? text.substr(1) : text);
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, c_locale);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

using detail::ReplyParts;
using EngineRow = detail::ReplyRow;
using detail::julian_date_text;
using detail::names_julian_date;

// The rows of a solved reply: its "values" when there are any, else its single "value"
// under the reply's target (or the job's).
std::vector<EngineRow> engine_rows(ReplyParts& reply, const std::optional<std::string>& job_target) {
    if (!reply.values.empty()) return std::move(reply.values);
    std::vector<EngineRow> rows;
    if (reply.value && !reply.value->is_null()) {
        EngineRow row{{}, std::move(*reply.value), {}};
        if (reply.target) row.symbol = *reply.target;
        else if (job_target) row.symbol = *job_target;
        else row.symbol = "value";
        if (reply.unit) row.unit = *reply.unit;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string label_of(std::string_view symbol, std::span<const FormField> form, const CapData* cap) {
    for (const FormField& field : form)
        if (field.symbol == symbol) return field.meaning;
    if (cap != nullptr)
        for (const Output& output : cap->outputs)
            if (output.symbol == symbol) return output.meaning;
    return {};
}

// The boundaries of an output's own value, as its procedure declares them.
Turnover turnover_of(const Procedure* procedure, std::string_view symbol) {
    if (procedure != nullptr)
        for (const OutputSpec& o : procedure->outputs)
            if (o.symbol == symbol) return output_turnover(o);
    return Turnover{};
}

// `prose` is set when the shown text is the one an explanation prints for the value: its
// prose text, or a Julian date's text to its fraction of a day.
ResultRow result_row(const EngineRow& row, std::span<const FormField> form, const CapData* cap,
                     const Procedure* procedure, bool& prose) {
    ResultRow out;
    out.symbol = row.symbol;
    out.label = label_of(row.symbol, form, cap);
    const Json& value = row.value;
    prose = false;
    if (value.is_null()) {
        out.shown = "none";
    } else if (value.is_bool()) {
        out.shown = value.as_bool() ? "true" : "false";
    } else if (auto date = names_julian_date(out.label) ? julian_date_text(value) : std::nullopt) {
        out.shown = std::move(*date);
        prose = true;
    } else if (auto text = value_text(value, turnover_of(procedure, row.symbol))) {
        out.shown = std::move(*text);
        prose = true;
    } else {
        out.shown = write_json(value);
    }
    if (value.is_number()) out.exact = value.number_text();
    else if (value.is_string()) out.exact = value.as_string();
    else out.exact = write_json(value);
    out.unit = row.unit == "1" ? std::string() : row.unit;
    return out;
}

// Sets member `key` of an object, replacing the value of an earlier member in place.
void set_member(Json& object, const std::string& key, Json value) {
    for (JsonMember& member : object.members())
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    object.members().emplace_back(key, std::move(value));
}

// An object of two members, moved in: an initializer list would copy them.
Json pair_object(std::string_view first, Json a, std::string_view second, Json b) {
    JsonObject members;
    members.reserve(2);
    members.emplace_back(std::string(first), std::move(a));
    members.emplace_back(std::string(second), std::move(b));
    return Json::object(std::move(members));
}

Json value_and_unit(Json value, std::string unit) {
    return pair_object("value", std::move(value), "unit", Json::string(std::move(unit)));
}

bool is_numeric_type(std::string_view input_type) { return input_type == "number" || input_type == "integer"; }

// How the engine splits a trimmed value into a number and the text after it.
using ValueSplit = std::optional<std::pair<double, std::string>>;
ValueSplit split_of(std::string_view text) { return split_value_unit(InputValue::text(std::string(text)), ""); }

// The typed unit of a trimmed value with its split: the text after the number when the
// engine reads it as a unit, factors after blanks ('km s^-1') and a direction after an
// angle ('33.9 deg S') included.
std::optional<TypedUnit> typed_unit_of(std::string_view text, const ValueSplit& split) {
    if (!split || split->second.empty() || !parse_unit_text(split_direction(split->second).first)) return std::nullopt;
    // The unit is what follows the number, so the number is the text before it.
    return TypedUnit{std::string(trimmed(text.substr(0, text.size() - split->second.size()))), split->second};
}

// Significant digits of a number's decimal text: its digits from the first that is not 0,
// the exponent left out; at least 1.
unsigned decimal_digits(std::string_view number) {
    unsigned digits = 0;
    bool started = false;
    for (char c : number) {
        if (c == 'e' || c == 'E') break;
        if (!is_digit(c)) continue;
        started = started || c != '0';
        if (started) ++digits;
    }
    return std::max(digits, 1u);
}

// The significant digits of the shortest text that reads back as the finite x.
unsigned shortest_digits(double x) {
    char buf[40];
    const auto end = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific).ptr;
    return decimal_digits(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A pure number counted in the unit its meaning names ("Hubble constant in km/s/Mpc"),
// typed with a unit, as the explanation writes it. The template names the meaning's unit
// after the number itself, so a number in that unit goes in alone: typed in it ("67.7
// km/s/Mpc"), or converted from another unit of its dimension when the number the engine
// computes with reads back from no more digits than were typed ("67.7 km s^-1 Mpc^-1" is
// 67.7, "70000 m/s/Mpc" is 70). Otherwise the value and its unit go in as typed: "2.27e-18
// s^-1" is 70.04488109985404 km/s/Mpc, and "70" there would state an input the answer was
// not computed from. The number is converted as the engine converts it (the exact decimal
// times the exact ratio of the units), so that the digits written are those of the value
// used. None when the text holds no such value: the engine then refuses it, and nothing is
// explained.
std::optional<Json> named_unit_entry(std::string_view text, const NamedUnit& named, std::string_view input_type) {
    const auto q = read_quantity_text(InputValue::text(std::string(text)), "");
    if (!q || q->unit.empty()) return std::nullopt;
    const std::string_view number = trim_white_space(text.substr(0, text.size() - q->unit.size()));
    // A unit known by its name is taken in any letter case ("0.5 MAG"), as the engine takes it.
    if (q->unit == named.text || (named.text.size() >= 3 && same_ignoring_ascii_case(q->unit, named.text)))
        return value_and_unit(explanation_value(number, input_type), std::string());
    const auto unit = parse_unit_text(q->unit);
    if (!unit || !named.unit || !same_dimension(*unit, named.unit->dim) || unit->offset != 0.0) return std::nullopt;
    const std::optional<Unit> ratio = combine_units(*unit, *named.unit, true);
    if (!ratio) return std::nullopt;
    const double x = to_si_decimal(q->decimal, q->value, *ratio, true);
    if (!std::isfinite(x)) return std::nullopt;
    if (shortest_digits(x) <= decimal_digits(q->decimal)) return value_and_unit(Json::number(x), std::string());
    return value_and_unit(explanation_value(number, input_type), q->unit);
}

const InputSpec* input_spec(const Procedure* procedure, std::string_view symbol) {
    if (procedure == nullptr) return nullptr;
    for (const InputSpec& spec : procedure->inputs)
        if (spec.symbol == symbol) return &spec;
    return nullptr;
}

}  // namespace

std::optional<TypedUnit> typed_unit(std::string_view value) {
    const std::string_view text = trimmed(value);
    return typed_unit_of(text, split_of(text));
}

Json explanation_value(std::string_view text, std::string_view input_type) {
    if (input_type == "boolean") {
        if (equals_ignoring_ascii_case(text, "true")) return Json::boolean(true);
        if (equals_ignoring_ascii_case(text, "false")) return Json::boolean(false);
    }
    if (auto digits = integer_text(text)) return Json::number_text(std::move(*digits));
    if (auto x = float_value(text); x && std::isfinite(*x)) return Json::number(*x);
    return Json::string(std::string(text));
}

// The request is written as it goes, as the compact writer would write its tree.
std::string request_text(std::string_view key, std::span<const FormField> form, const std::optional<std::string>& target,
                         Json& explanation_inputs, const Procedure* procedure) {
    std::string request;
    request.reserve(48 + key.size() + 40 * form.size());
    request += "{\"key\":";
    write_json_string(key, request);
    request += ",\"inputs\":{";
    JsonObject explained;
    explained.reserve(form.size());
    std::string sent;
    for (const FormField& field : form) {
        // The quantity to find is never sent as an input, whatever its field holds.
        if (target && field.symbol == *target) continue;
        const std::string_view value = trimmed(field.value);
        if (value.empty()) continue;
        std::string number(value);
        std::string unit;
        if (!field.kind_unit.empty() && field.kind_unit != "1") {
            // A unit typed after the value wins over the unit box; so does anything else typed
            // after a number, so that the engine's refusal quotes what was typed, not that
            // with the box's unit after it.
            const ValueSplit split = split_of(value);
            if (std::optional<TypedUnit> typed = typed_unit_of(value, split)) {
                number = std::move(typed->number);
                unit = std::move(typed->unit);
            } else if (!(is_numeric_type(field.input_type) && !(split && split->second.empty()))) {
                unit = std::string(trimmed(field.unit));
            }
        }
        sent = number;
        if (!unit.empty()) {
            sent += ' ';
            sent += unit;
        }
        if (!explained.empty()) request += ',';
        write_json_string(field.symbol, request);
        request += ':';
        write_json_string(sent, request);
        std::optional<Json> entry;
        if (const InputSpec* spec = input_spec(procedure, field.symbol); spec && spec->named_unit && unit.empty())
            entry = named_unit_entry(number, *spec->named_unit, field.input_type);
        if (!entry) entry = value_and_unit(explanation_value(number, field.input_type), std::move(unit));
        explained.emplace_back(field.symbol, std::move(*entry));
    }
    request += "},\"target\":";
    if (target) write_json_string(*target, request);
    else request += "null";
    request += '}';
    explanation_inputs = Json::object(std::move(explained));
    return request;
}

ComputeResult read_compute_reply(std::string_view reply_text, std::span<const FormField> form,
                                 const std::optional<std::string>& target, const CapData* cap, const Explain* explain,
                                 Json explanation_inputs, const Procedure* procedure) {
    ComputeResult result;
    // A reply that does not read is no reply: no outcome, no message.
    std::optional<ReplyParts> reply = detail::read_reply_parts(reply_text);
    if (!reply) reply.emplace();

    result.outcome = reply->outcome ? std::move(*reply->outcome) : "INTERNAL_ERROR";
    result.solved = result.outcome == "SOLVED";
    if (reply->message) result.message = std::move(*reply->message);
    if (!result.solved) return result;

    if (reply->target) result.primary = *reply->target;
    else if (target) result.primary = *target;
    std::vector<EngineRow> rows = engine_rows(*reply, target);
    result.rows.reserve(rows.size());
    std::vector<bool> prose(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        bool is_prose = false;
        result.rows.push_back(result_row(rows[i], form, cap, procedure, is_prose));
        prose[i] = is_prose;
    }

    result.heading = reply->name ? *reply->name : std::string();
    if (reply->equation && !reply->equation->empty() && *reply->equation != result.heading)
        result.heading += ": " + *reply->equation;
    result.assumptions = std::move(reply->assumptions);

    if (explain != nullptr) {
        Json outputs = Json::object();
        outputs.members().reserve(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EngineRow& row = rows[i];
            // The text goes in as the card shows it (a Julian date to its fraction): a string
            // is printed as it stands, so the value is not written out a second time.
            if (prose[i]) row.value = Json::string(result.rows[i].shown);
            set_member(outputs, row.symbol, value_and_unit(std::move(row.value), std::move(row.unit)));
        }
        const Json values = pair_object("inputs", std::move(explanation_inputs), "outputs", std::move(outputs));
        for (const std::optional<std::string>* tmpl : {&explain->standard, &explain->short_}) {
            if (!*tmpl || (*tmpl)->empty()) continue;
            if (auto filled = fill_template(**tmpl, values)) {
                result.explanation = std::move(*filled);
                break;
            }
        }
    }
    return result;
}

ComputeResult compute_request(const BuiltinModel& entry, std::string_view key, std::span<const FormField> form,
                              const std::optional<std::string>& target) {
    const Model& model = entry.model();  // first: it builds the model on first use
    const Procedure* procedure = nullptr;
    for (const Procedure& p : model.procedures)
        if (p.key == key) {
            procedure = &p;
            break;
        }
    Json explanation_inputs;
    std::string request = request_text(key, form, target, explanation_inputs, procedure);

    const auto start = std::chrono::steady_clock::now();
    const std::string reply = compute_json(model, request);
    const auto end = std::chrono::steady_clock::now();

    // Only the built-in astronomy model has a display document to label and explain with.
    const bool documented = entry.id == "astronomy";
    ComputeResult result = read_compute_reply(reply, form, target, documented ? find_cap_data(key) : nullptr,
                                              documented ? find_explain(key) : nullptr, std::move(explanation_inputs),
                                              procedure);
    result.elapsed_ms = end < start ? 0.0 : std::chrono::duration<double, std::milli>(end - start).count();
    result.request = std::move(request);
    return result;
}

ComputeResult compute_request(const BuiltinModel& entry, const CapabilityForm& form) {
    return compute_request(entry, form.key, form.fields, form.target);
}

}  // namespace vel::desk

// vel-probe: reads one JSON request per line on standard input and writes one JSON reply
// per line on standard output. The request and reply forms are in README.md beside this file.
#include "probe.hpp"

#include "ask/ask.hpp"
#include "engine/engine.hpp"
#include "figures/figures.hpp"
#include "astronomy.hpp"
#include "lib/lib.hpp"
#include "lib/mpmath.hpp"
#include "search/search.hpp"
#include "sym/sym.hpp"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace vel::probe {
namespace {

using Args = std::span<const PyValue>;
using Op = Json (*)(Args, const Json& request);

Json from_result(const PyResult& r) { return r ? reply_value(*r) : reply_error(r.error()); }
Json from_bool(bool b) { return reply_value(PyValue::from_bool(b)); }
Json from_text(const std::expected<std::string, PyError>& t) {
    return t ? reply_value(new_str(*t)) : reply_error(t.error());
}

// The "name" member of a request (module functions), and the text of a str argument.
std::string name_of(const Json& request) {
    const Json* name = request.find("name");
    return name && name->is_string() ? name->as_string() : std::string();
}
std::string text_of(const PyValue& v) { return v.is(Tag::Str) ? v.as_str() : std::string(); }

Json ordering_reply(const std::expected<Ordering, PyError>& o) {
    if (!o) return reply_error(o.error());
    static constexpr const char* names[] = {"Less", "Equal", "Greater", "Unordered"};
    return Json::object({{"ok", Json::boolean(true)},
                         {"type", Json::string("ordering")},
                         {"repr", Json::string(names[static_cast<int>(*o) + 1])}});
}

Json request_error(const std::string& why) {
    return Json::object({{"ok", Json::boolean(false)}, {"kind", Json::string("Request")}, {"message", Json::string(why)}});
}

// A member that holds a document: a JSON string is taken as the text itself (so that
// text which is not JSON can be sent), anything else is written compactly.
std::string document_text(const Json& member) { return member.is_string() ? member.as_string() : write_json(member); }

// {"op":"compute","request":{...}} against the built-in astronomy model, or against the
// optional "pack" instead, which then runs without native procedures.
Json compute_op(const Json& request) {
    const Json* compute_request = request.find("request");
    if (!compute_request) return request_error("compute needs a request");
    std::optional<Model> own_model;
    if (const Json* pack = request.find("pack")) {
        auto loaded = load_distribution(document_text(*pack));
        if (!loaded) return request_error("pack: " + loaded.error());
        own_model = std::move(*loaded);
    }
    const Model& model = own_model ? *own_model : astro::astronomy_model();
    auto reply = parse_json(compute_json(model, document_text(*compute_request)));
    if (!reply) return request_error("reply is not JSON: " + reply.error().message());
    return Json::object({{"ok", Json::boolean(true)}, {"reply", std::move(*reply)}});
}

// {"op":"figures","request":{...}} against the built-in model, on this thread: a figures
// line right after the compute of the same request reuses its answer. With "clock":"still"
// the sampling sees a clock that never moves, so that only the sample and step budgets end
// it and the same request draws the same figures however busy the machine is.
std::chrono::nanoseconds still_clock() { return std::chrono::nanoseconds(0); }

Json figures_op(const Json& request) {
    const Json* figures_request = request.find("request");
    if (!figures_request) return request_error("figures needs a request");
    FigureClock clock = steady_now;
    if (const Json* c = request.find("clock")) {
        if (!c->is_string() || (c->as_string() != "still" && c->as_string() != "steady"))
            return request_error("figures clock must be \"still\" or \"steady\"");
        if (c->as_string() == "still") clock = still_clock;
    }
    auto reply = parse_json(figures_json(astro::astronomy_model(), document_text(*figures_request), clock));
    if (!reply) return request_error("reply is not JSON: " + reply.error().message());
    return Json::object({{"ok", Json::boolean(true)}, {"reply", std::move(*reply)}});
}

// A fixture pack's model, loaded once per distinct pack text and kept for the whole run:
// the question index is cached by the model's address, so a freed model whose address
// another pack reused could otherwise be answered from the wrong index.
std::expected<const Model*, std::string> kept_model(const Json& pack) {
    static std::map<std::string, std::unique_ptr<const Model>, std::less<>> models;
    std::string text = document_text(pack);
    if (auto found = models.find(text); found != models.end()) return found->second.get();
    auto loaded = load_distribution(text);
    if (!loaded) return std::unexpected("pack: " + loaded.error());
    auto& slot = models[std::move(text)];
    slot = std::make_unique<const Model>(std::move(*loaded));
    return slot.get();
}

// {"op":"search","query":"...","limit":N} against the built-in model or the optional "pack".
Json search_op(const Json& request) {
    const Json* query = request.find("query");
    if (!query || !query->is_string()) return request_error("search needs a query text");
    std::size_t limit = 20;
    if (const Json* l = request.find("limit")) {
        auto n = l->is_number() ? json_number_u64(l->number_text()) : std::nullopt;
        if (!n) return request_error("search limit must be a whole number");
        limit = static_cast<std::size_t>(*n);
    }
    const Model* model = &astro::astronomy_model();
    if (const Json* pack = request.find("pack")) {
        auto kept = kept_model(*pack);
        if (!kept) return request_error(kept.error());
        model = *kept;
    }
    auto reply = parse_json(search_capabilities(*model, query->as_string(), limit));
    if (!reply) return request_error("reply is not JSON: " + reply.error().message());
    return Json::object({{"ok", Json::boolean(true)}, {"reply", std::move(*reply)}});
}

// {"op":"ask","question":"..."}: the question reader's reply, against the built-in model
// or the optional "pack"; with "as" (a capability key), the question read as that
// capability alone.
Json ask_op(const Json& request) {
    const Json* question = request.find("question");
    if (!question || !question->is_string()) return request_error("ask needs a question");
    const Json* as = request.find("as");
    if (as != nullptr && !as->is_string()) return request_error("ask's as must be a capability key");
    const Model* model = &astro::astronomy_model();
    if (const Json* pack = request.find("pack")) {
        auto kept = kept_model(*pack);
        if (!kept) return request_error(kept.error());
        model = *kept;
    }
    AskReply reply = as != nullptr ? ask_question_as(*model, question->as_string(), as->as_string())
                                   : ask_question(*model, question->as_string());
    return Json::object({{"ok", Json::boolean(true)}, {"reply", std::move(reply)}});
}

// {"op":"reader_quantities"}: the question reader's list of quantities no capability takes
// as an input, each with the unit kind it would be mistaken for.
Json reader_quantities_op() {
    JsonArray names;
    for (const OtherQuantity& q : other_quantities())
        names.push_back(Json::object({{"name", Json::string(std::string(q.name))},
                                      {"kind", Json::string(std::string(q.kind))}}));
    return Json::object({{"ok", Json::boolean(true)}, {"reply", Json::array(std::move(names))}});
}

// Operations by name, sorted for binary search, with the number of arguments each reads.
struct Operation {
    std::string_view name;
    std::size_t arity;
    Op run;
};
constexpr Operation operations[] = {
    {"ask", 0, [](Args, const Json& r) { return ask_op(r); }},
    {"builtin_abs", 1, [](Args a, const Json&) { return from_result(builtin_abs(a[0])); }},
    {"builtin_float", 1, [](Args a, const Json&) { return from_result(builtin_float(a[0])); }},
    {"builtin_int", 1, [](Args a, const Json&) { return from_result(builtin_int(a[0])); }},
    {"call_method", 1, [](Args a, const Json& r) { return from_result(call_method(a[0], name_of(r), a.subspan(1))); }},
    {"call_value", 1, [](Args a, const Json&) { return from_result(call_value(a[0], a.subspan(1))); }},
    {"cmath_call", 1, [](Args a, const Json& r) { return from_result(cmath_call(name_of(r), a[0])); }},
    {"compare_values", 2, [](Args a, const Json&) { return ordering_reply(compare_values(a[0], a[1])); }},
    {"compute", 0, [](Args, const Json& r) { return compute_op(r); }},
    {"display_value", 1, [](Args a, const Json&) { return from_text(display_bounded(a[0])); }},
    {"figures", 0, [](Args, const Json& r) { return figures_op(r); }},
    {"format_value", 2, [](Args a, const Json&) { return from_text(format_value(a[0], text_of(a[1]))); }},
    {"make_fraction", 1, [](Args a, const Json&) { return from_result(make_fraction(a)); }},
    {"math_call", 1, [](Args a, const Json& r) { return from_result(math_call(name_of(r), a[0])); }},
    {"min_max", 3, [](Args a, const Json&) { return from_result(min_max(a[0], a[1], truthy(a[2]))); }},
    {"mpmath_call", 0, [](Args a, const Json& r) { return from_result(mpmath_call(name_of(r), a)); }},
    {"op_add", 2, [](Args a, const Json&) { return from_result(op_add(a[0], a[1])); }},
    {"op_floordiv", 2, [](Args a, const Json&) { return from_result(op_floordiv(a[0], a[1])); }},
    {"op_in", 2, [](Args a, const Json&) { return from_result(op_in(a[0], a[1])); }},
    {"op_is", 2, [](Args a, const Json&) { return from_bool(op_is(a[0], a[1])); }},
    {"op_le", 2, [](Args a, const Json&) { return from_result(op_le(a[0], a[1])); }},
    {"op_lt", 2, [](Args a, const Json&) { return from_result(op_lt(a[0], a[1])); }},
    {"op_mod", 2, [](Args a, const Json&) { return from_result(op_mod(a[0], a[1])); }},
    {"op_mul", 2, [](Args a, const Json&) { return from_result(op_mul(a[0], a[1])); }},
    {"op_neg", 1, [](Args a, const Json&) { return from_result(op_neg(a[0])); }},
    {"op_pow", 2, [](Args a, const Json&) { return from_result(op_pow(a[0], a[1])); }},
    {"op_sub", 2, [](Args a, const Json&) { return from_result(op_sub(a[0], a[1])); }},
    {"op_truediv", 2, [](Args a, const Json&) { return from_result(op_truediv(a[0], a[1])); }},
    {"parse_fraction", 1, [](Args a, const Json&) {
         auto q = parse_fraction(text_of(a[0]));
         return q ? reply_value(new_fraction(std::move(*q))) : reply_error(q.error());
     }},
    {"reader_quantities", 0, [](Args, const Json&) { return reader_quantities_op(); }},
    {"repr_value", 1, [](Args a, const Json&) { return from_text(repr_bounded(a[0])); }},
    {"search", 0, [](Args, const Json& r) { return search_op(r); }},
    {"subscript", 2, [](Args a, const Json&) { return from_result(subscript(a[0], a[1])); }},
    {"sympy_call", 0, [](Args a, const Json& r) { return from_result(sympy_call(name_of(r), a)); }},
    {"value_to_json", 1, [](Args a, const Json&) {
         auto json = value_to_json_bounded(a[0]);
         if (!json) return reply_error(json.error());
         return Json::object({{"ok", Json::boolean(true)}, {"json", *std::move(json)}});
     }},
    {"values_equal", 2, [](Args a, const Json&) { return from_result(bool_result(equal_values(a[0], a[1]))); }},
};

Json handle(const Json& request) {
    const Json* op = request.find("op");
    if (!op || !op->is_string()) return request_error("no op");
    const std::string& name = op->as_string();
    auto found = std::lower_bound(std::begin(operations), std::end(operations), name,
                                  [](const Operation& entry, const std::string& n) { return entry.name < n; });
    if (found == std::end(operations) || found->name != name) return request_error("unknown op " + name);

    std::vector<PyValue> args;
    if (const Json* list = request.find("args"); list && list->is_array()) {
        for (const Json& a : list->items()) {
            auto v = value_from_arg(a);
            if (!v) {
                if (auto tag_error = take_tag_error()) return reply_error(*tag_error);
                return request_error(v.error());
            }
            args.push_back(std::move(*v));
        }
    }
    if (args.size() < found->arity) return request_error(name + " needs " + std::to_string(found->arity) + " arguments");
    return found->run(args, request);
}

}  // namespace

Json with_precision(const Json& request) {
    if (const Json* prec = request.find("prec")) {
        auto bits = value_from_arg(*prec);
        if (!bits) return request_error("prec: " + bits.error());
        if (auto set = set_working_precision(*bits); !set) return reply_error(set.error());
    }
    try {
        return handle(request);
    } catch (const AbnormalStop& stop) {
        return request_error(std::string("stopped: ") + stop.what());
    }
}

}  // namespace vel::probe

int main() {
    using namespace vel;
    static_assert(std::is_sorted(std::begin(probe::operations), std::end(probe::operations),
                                 [](const auto& a, const auto& b) { return a.name < b.name; }));
    // The reader tells an English word by hunspell's dictionaries: without them it reads fewer
    // questions, which the probe says once.
    if (const std::string& problem = english_dictionary_problem(); !problem.empty())
        std::cerr << "vel-probe: " << problem << "; the question reader refuses every word it cannot read otherwise\n";
    // (A request can be a long line: read through the stream's own buffer, not a character at a
    // time as a stream kept in step with C's stdio does.)
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json reply;
        auto request = parse_json(line);
        if (!request) {
            reply = probe::request_error("not JSON: " + request.error().message());
        } else {
            // "prec" sets the working precision for this line only, through the runtime's
            // own setter so that its bound holds here as for every other caller.
            const std::uint64_t saved = script_thread_state.working_precision;
            reply = probe::with_precision(*request);
            script_thread_state.working_precision = saved;
            probe::release_cycles();
        }
        std::cout << write_json(reply) << '\n' << std::flush;
    }
}
